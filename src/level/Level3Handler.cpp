/*
 * Polls the stick count every 3 s from AfterCutCam on, and on the one check that finds them all in
 * opens the home trigger as the way out.
 */
#include "level/Level3Handler.h"

#include "level/ItemCounter.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/GameObject.h"

#include <tuple>

HM_REGISTER_COMPONENT(Level3Handler)

void Level3Handler::DeclareOperations(Operations<Level3Handler>& ops) {
    ops.Add("AfterCutCam", &Level3Handler::AfterCutCam);
    ops.Add("CheckForSticks", &Level3Handler::CheckForSticks);
}

void Level3Handler::WireLevel(LevelWiring& wiring) {
    if (wiring.CounterLabels) std::tie(Picked, Total) = wiring.CounterLabels("Picked");
    // The goal object comes from the level's placements; it is held here until CheckForSticks
    // hands it to OpenTheWay.
    EndTrigger = Ref<GameObject>(wiring.home);
}

void Level3Handler::AfterCutCam() {
    ItemCounter::Show(Level, Total.get());
    InvokeRepeating("CheckForSticks", 3.0f, 3.0f);
}

void Level3Handler::CheckForSticks() {
    if (!ItemCounter::AllCollected(Level, Picked.get(), SticksPicked, check)) return;
    ItemCounter::OpenTheWay(EndTrigger.get(), "Go To Your Home");
}
