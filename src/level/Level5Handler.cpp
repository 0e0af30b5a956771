/*
 * Polls the cheese count every 3 s from AfterCutCam on, and on the one check that finds it all in
 * opens the home trigger with the text to leave the house.
 */
#include "level/Level5Handler.h"

#include "level/ItemCounter.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/GameObject.h"

#include <tuple>

HM_REGISTER_COMPONENT(Level5Handler)

void Level5Handler::DeclareOperations(Operations<Level5Handler>& ops) {
    ops.Add("AfterCutCam", &Level5Handler::AfterCutCam);
    ops.Add("CheckForCheese", &Level5Handler::CheckForCheese);
}

void Level5Handler::WireLevel(LevelWiring& wiring) {
    // The order is (progress, total): Eaten follows the count, while Total is written once by
    // Show.
    if (wiring.CounterLabels) std::tie(Eaten, Total) = wiring.CounterLabels("Eaten");
    EndTrigger = Ref<GameObject>(wiring.home);
}

void Level5Handler::AfterCutCam() {
    ItemCounter::Show(Level, Total.get());
    InvokeRepeating("CheckForCheese", 3.0f, 3.0f);
}

void Level5Handler::CheckForCheese() {
    if (!ItemCounter::AllCollected(Level, Eaten.get(), CheeseEaten, check)) return;
    ItemCounter::OpenTheWay(EndTrigger.get(), "Leave the House");
}
