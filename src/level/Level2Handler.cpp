#include "level/Level2Handler.h"

#include "actors/DestinationFinderManager.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/core/GameObject.h"

#include <string>

void Level2Handler::DeclareOperations(Operations<Level2Handler>& ops) {
    ops.Add("AfterCutCam", &Level2Handler::AfterCutCam);
    ops.Add("CheckForApples", &Level2Handler::CheckForApples);
}

void Level2Handler::AfterCutCam() {
    if (auto* gp = GamePlayHandler::instance.get(); gp && Level < static_cast<int>(gp->levels.size())) {
        Levels& level = gp->levels[Level];
        if (level.Image) level.Image->gameObject().SetActive(true);
        if (Total) Total->text = "/" + std::to_string(level.Pickables.size());
    }
    InvokeRepeating("CheckForApples", 3.0f, 3.0f);
}

void Level2Handler::CheckForApples() {
    if (!check) return;
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || Level >= static_cast<int>(gp->levels.size())) return;
    auto [count, flag] = gp->CheckForExistingItems(Picked.get(), true);
    ApplesPicked = count;
    check = flag;
    if (count != static_cast<int>(gp->levels[Level].Pickables.size())) return;
    check = false;
    if (auto* ui = UIManager::instance.get()) ui->InfoTextUpdate("Go To Your Home");
    if (!EndTrigger) return;
    EndTrigger->SetActive(true);
    if (auto* guide = DestinationFinderManager::instance.get()) guide->DestinationFinder(*EndTrigger);
}
