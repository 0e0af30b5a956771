/*
 * Polls the stick count every 3 s from AfterCutCam on; when all are in, the goal revealed is the
 * thing to burn, not the home trigger.
 */
#include "level/Level7Handler.h"

#include "level/ItemCounter.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/GameObject.h"

#include <tuple>

HM_REGISTER_COMPONENT(Level7Handler)

void Level7Handler::DeclareOperations(Operations<Level7Handler>& ops) {
    ops.Add("AfterCutCam", &Level7Handler::AfterCutCam);
    ops.Add("CheckForSticks", &Level7Handler::CheckForSticks);
}

void Level7Handler::WireLevel(LevelWiring& wiring) {
    if (wiring.CounterLabels) std::tie(Picked, Total) = wiring.CounterLabels("Picked");
    // This object stays inactive until CheckForSticks passes it to OpenTheWay, which makes it
    // appear.
    MatchBox = Ref<GameObject>(wiring.burnable);
}

void Level7Handler::AfterCutCam() {
    ItemCounter::Show(Level, Total.get());
    InvokeRepeating("CheckForSticks", 3.0f, 3.0f);
}

void Level7Handler::CheckForSticks() {
    if (!ItemCounter::AllCollected(Level, Picked.get(), SticksPicked, check)) return;
    ItemCounter::OpenTheWay(MatchBox.get(), "Go To Your Home");
}
