#include "level/Level3Handler.h"

#include "actors/DestinationFinderManager.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/core/GameObject.h"

#include <string>

void Level3Handler::DeclareOperations(Operations<Level3Handler>& ops) {
    ops.Add("AfterCutCam", &Level3Handler::AfterCutCam);
    ops.Add("CheckForSticks", &Level3Handler::CheckForSticks);
}

void Level3Handler::AfterCutCam() {
    if (auto* gp = GamePlayHandler::instance.get(); gp && Level < static_cast<int>(gp->levels.size())) {
        Levels& level = gp->levels[Level];
        if (level.Image) level.Image->gameObject().SetActive(true);
        if (Total) Total->text = "/" + std::to_string(level.Pickables.size());
    }
    InvokeRepeating("CheckForSticks", 3.0f, 3.0f);
}

void Level3Handler::CheckForSticks() {
    if (!check) return;
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || Level >= static_cast<int>(gp->levels.size())) return;
    auto [count, flag] = gp->CheckForExistingItems(Picked.get(), true);
    SticksPicked = count;
    check = flag;
    if (count != static_cast<int>(gp->levels[Level].Pickables.size())) return;
    check = false;
    if (auto* ui = UIManager::instance.get()) ui->InfoTextUpdate("Go To Your Home");
    if (!EndTrigger) return;
    EndTrigger->SetActive(true);
    if (auto* guide = DestinationFinderManager::instance.get()) guide->DestinationFinder(*EndTrigger);
}
