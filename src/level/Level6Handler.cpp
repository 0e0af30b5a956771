#include "level/Level6Handler.h"

#include "actors/DestinationFinderManager.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/core/GameObject.h"

#include <string>

void Level6Handler::DeclareOperations(Operations<Level6Handler>& ops) {
    ops.Add("AfterCutCam", &Level6Handler::AfterCutCam);
    ops.Add("CheckForMatchBox", &Level6Handler::CheckForMatchBox);
}

void Level6Handler::AfterCutCam() {
    InvokeRepeating("CheckForMatchBox", 3.0f, 3.0f);
}

void Level6Handler::CheckForMatchBox() {
    if (!check) return;
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || Level >= static_cast<int>(gp->levels.size())) return;
    auto [count, flag] = gp->CheckForExistingItems(nullptr, true);
    MatchBoxPicked = count;
    check = flag;
    if (count != static_cast<int>(gp->levels[Level].Pickables.size())) return;
    check = false;
    if (auto* ui = UIManager::instance.get()) ui->InfoTextUpdate("Leave the House");
    if (!EndTrigger) return;
    EndTrigger->SetActive(true);
    if (auto* guide = DestinationFinderManager::instance.get()) guide->DestinationFinder(*EndTrigger);
}
