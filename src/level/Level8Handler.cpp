#include "level/Level8Handler.h"

#include "level/GamePlayHandler.h"
#include "platform/core/GameObject.h"

#include <string>

void Level8Handler::DeclareOperations(Operations<Level8Handler>& ops) {
    ops.Add("AfterCutCam", &Level8Handler::AfterCutCam);
    ops.Add("CheckForBerries", &Level8Handler::CheckForBerries);
    ops.Add("End", &Level8Handler::End);
}

void Level8Handler::AfterCutCam() {
    if (auto* gp = GamePlayHandler::instance.get(); gp && Level < static_cast<int>(gp->levels.size())) {
        Levels& level = gp->levels[Level];
        if (level.Image) level.Image->gameObject().SetActive(true);
        if (Total) Total->text = "/" + std::to_string(level.Pickables.size());
    }
    InvokeRepeating("CheckForBerries", 3.0f, 3.0f);
}

void Level8Handler::CheckForBerries() {
    if (!check) return;
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || Level >= static_cast<int>(gp->levels.size())) return;
    auto [count, flag] = gp->CheckForExistingItems(Eaten.get(), true);
    BerriesEaten = count;
    check = flag;
    if (count != static_cast<int>(gp->levels[Level].Pickables.size())) return;
    check = false;
    Invoke("End", 6.0f);
}

void Level8Handler::End() {
    if (auto* gp = GamePlayHandler::instance.get()) gp->StartEndCutCam();
}
