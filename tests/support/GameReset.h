// The one reset of everything a game test can leave behind: the engine (EngineReset.h: objects, time, input, UI
// routing, the mixer and clips, the navigation mesh, the analytics queue and preference store, closed, the
// simulated ad networks and their overlay), then the game's networks registered as at launch and its shared assets
// and sound singletons, as at process start.
#pragma once

#include "support/EngineReset.h"

namespace hm_test {

void ResetGameState();

} // namespace hm_test
