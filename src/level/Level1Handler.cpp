/*
 * Polls the banana count every 3 s from AfterCutCam on, and schedules End once when the last
 * banana is in.
 */
#include "level/Level1Handler.h"

#include "level/GamePlayHandler.h"
#include "level/ItemCounter.h"
#include "platform/core/ComponentTypes.h"

#include <tuple>

HM_REGISTER_COMPONENT(Level1Handler)

void Level1Handler::DeclareOperations(Operations<Level1Handler>& ops) {
    ops.Add("AfterCutCam", &Level1Handler::AfterCutCam);
    ops.Add("CheckForBananas", &Level1Handler::CheckForBananas);
    ops.Add("End", &Level1Handler::End);
}

void Level1Handler::WireLevel(LevelWiring& wiring) {
    // The pair arrives as (progress, total), so Eaten must come first in the tie.
    if (wiring.CounterLabels) std::tie(Eaten, Total) = wiring.CounterLabels("Eaten");
}

void Level1Handler::AfterCutCam() {
    ItemCounter::Show(Level, Total.get());
    InvokeRepeating("CheckForBananas", 3.0f, 3.0f);
}

void Level1Handler::CheckForBananas() {
    if (!ItemCounter::AllCollected(Level, Eaten.get(), BananaEaten, check)) return;
    // AllCollected returns true once, so End is scheduled once: bananas complete at 7 s are seen
    // at 9 s and End runs at 15 s.
    Invoke("End", 6.0f);
}

void Level1Handler::End() {
    if (auto* gp = GamePlayHandler::instance.get()) gp->StartEndCutCam();
}
