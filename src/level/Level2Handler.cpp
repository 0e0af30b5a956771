/*
 * Polls the apple count every 3 s from AfterCutCam on; the one check that finds them all in
 * reveals the home trigger and sends the player there.
 */
#include "level/Level2Handler.h"

#include "level/ItemCounter.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/GameObject.h"

#include <tuple>

HM_REGISTER_COMPONENT(Level2Handler)

void Level2Handler::DeclareOperations(Operations<Level2Handler>& ops) {
    ops.Add("AfterCutCam", &Level2Handler::AfterCutCam);
    ops.Add("CheckForApples", &Level2Handler::CheckForApples);
}

void Level2Handler::WireLevel(LevelWiring& wiring) {
    if (wiring.CounterLabels) std::tie(Picked, Total) = wiring.CounterLabels("Picked");
    EndTrigger = Ref<GameObject>(wiring.home);
}

void Level2Handler::AfterCutCam() {
    ItemCounter::Show(Level, Total.get());
    InvokeRepeating("CheckForApples", 3.0f, 3.0f);
}

void Level2Handler::CheckForApples() {
    // The repeating call goes on after success, but `check` is then false, so the way is opened
    // only once.
    if (!ItemCounter::AllCollected(Level, Picked.get(), ApplesPicked, check)) return;
    ItemCounter::OpenTheWay(EndTrigger.get(), "Go To Your Home");
}
