/*
 * Shows a level's item total, detects when its pickables are all collected, and switches on the
 * goal before pointing the guide at it.
 */
#include "level/ItemCounter.h"

#include "actors/DestinationFinderManager.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "state/Required.h"

namespace ItemCounter {

void Show(int level, Text* total) {
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || level >= static_cast<int>(gp->levels.size())) return;
    Levels& record = gp->levels[level];
    if (record.Image) record.Image->gameObject().SetActive(true);
    if (total) total->text = "/" + std::to_string(record.Pickables.size());
}

// After returning true it leaves check false, so later calls stop at the first line and completion
// is reported once unless the caller sets check again.
bool AllCollected(int level, Text* progress, int32_t& counted, bool& check) {
    if (!check) return false;
    auto* gp = Required<GamePlayHandler>("ItemCounter::AllCollected");
    if (!gp || level >= static_cast<int>(gp->levels.size())) return false;
    auto [count, flag] = gp->CheckForExistingItems(progress, true);
    counted = count;
    check = flag;
    // Five pickables need a count of exactly 5; a level with none completes at 0.
    if (count != static_cast<int>(gp->levels[level].Pickables.size())) return false;
    check = false;
    return true;
}

void OpenTheWay(GameObject* goal, const std::string& info) {
    if (auto* ui = UIManager::instance.get()) ui->InfoTextUpdate(info);
    if (!goal) return;
    goal->SetActive(true);
    if (auto* guide = DestinationFinderManager::instance.get()) guide->DestinationFinder(*goal);
}

} // namespace ItemCounter
