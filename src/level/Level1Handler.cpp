#include "level/Level1Handler.h"

#include "level/GamePlayHandler.h"
#include "platform/core/GameObject.h"

#include <string>

void Level1Handler::DeclareOperations(Operations<Level1Handler>& ops) {
    ops.Add("AfterCutCam", &Level1Handler::AfterCutCam);
    ops.Add("CheckForBananas", &Level1Handler::CheckForBananas);
    ops.Add("End", &Level1Handler::End);
}

void Level1Handler::AfterCutCam() {
    if (auto* gp = GamePlayHandler::instance.get(); gp && Level < static_cast<int>(gp->levels.size())) {
        Levels& level = gp->levels[Level];
        if (level.Image) level.Image->gameObject().SetActive(true);
        if (Total) Total->text = "/" + std::to_string(level.Pickables.size());
    }
    InvokeRepeating("CheckForBananas", 3.0f, 3.0f);
}

void Level1Handler::CheckForBananas() {
    if (!check) return;
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || Level >= static_cast<int>(gp->levels.size())) return;
    auto [count, flag] = gp->CheckForExistingItems(Eaten.get(), true);
    BananaEaten = count;
    check = flag;
    if (count != static_cast<int>(gp->levels[Level].Pickables.size())) return;
    check = false;
    Invoke("End", 6.0f);
}

void Level1Handler::End() {
    if (auto* gp = GamePlayHandler::instance.get()) gp->StartEndCutCam();
}
