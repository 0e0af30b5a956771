#include "level/Level5Handler.h"

#include "actors/DestinationFinderManager.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/core/GameObject.h"

#include <string>

void Level5Handler::DeclareOperations(Operations<Level5Handler>& ops) {
    ops.Add("AfterCutCam", &Level5Handler::AfterCutCam);
    ops.Add("CheckForCheese", &Level5Handler::CheckForCheese);
}

void Level5Handler::AfterCutCam() {
    if (auto* gp = GamePlayHandler::instance.get(); gp && Level < static_cast<int>(gp->levels.size())) {
        Levels& level = gp->levels[Level];
        if (level.Image) level.Image->gameObject().SetActive(true);
        if (Total) Total->text = "/" + std::to_string(level.Pickables.size());
    }
    InvokeRepeating("CheckForCheese", 3.0f, 3.0f);
}

void Level5Handler::CheckForCheese() {
    if (!check) return;
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || Level >= static_cast<int>(gp->levels.size())) return;
    auto [count, flag] = gp->CheckForExistingItems(Eaten.get(), true);
    CheeseEaten = count;
    check = flag;
    if (count != static_cast<int>(gp->levels[Level].Pickables.size())) return;
    check = false;
    if (auto* ui = UIManager::instance.get()) ui->InfoTextUpdate("Leave the House");
    if (!EndTrigger) return;
    EndTrigger->SetActive(true);
    if (auto* guide = DestinationFinderManager::instance.get()) guide->DestinationFinder(*EndTrigger);
}
