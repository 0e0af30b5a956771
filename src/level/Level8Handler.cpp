/*
 * Polls the berry count every 3 s from AfterCutCam on, and when all are in lets 6 s pass before
 * End starts the closing cut-scene.
 */
#include "level/Level8Handler.h"

#include "level/GamePlayHandler.h"
#include "level/ItemCounter.h"
#include "platform/core/ComponentTypes.h"

#include <tuple>

HM_REGISTER_COMPONENT(Level8Handler)

void Level8Handler::DeclareOperations(Operations<Level8Handler>& ops) {
    ops.Add("AfterCutCam", &Level8Handler::AfterCutCam);
    ops.Add("CheckForBerries", &Level8Handler::CheckForBerries);
    ops.Add("End", &Level8Handler::End);
}

void Level8Handler::WireLevel(LevelWiring& wiring) {
    if (wiring.CounterLabels) std::tie(Eaten, Total) = wiring.CounterLabels("Eaten");
}

void Level8Handler::AfterCutCam() {
    ItemCounter::Show(Level, Total.get());
    InvokeRepeating("CheckForBerries", 3.0f, 3.0f);
}

void Level8Handler::CheckForBerries() {
    if (!ItemCounter::AllCollected(Level, Eaten.get(), BerriesEaten, check)) return;
    // Only the first complete check gets here, so the repeating poll cannot queue a second End
    // during the 6 s wait.
    Invoke("End", 6.0f);
}

void Level8Handler::End() {
    if (auto* gp = GamePlayHandler::instance.get()) gp->StartEndCutCam();
}
