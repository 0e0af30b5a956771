// The one reset of everything a game test can leave behind: the engine core (EngineReset.h), UI routing, the
// mixer, the navigation mesh, the simulated ad networks and their overlay, the analytics queue and preference
// store (closed), and the game's shared assets and sound singletons, as at process start.
#pragma once

#include "support/EngineReset.h"

namespace hm_test {

void ResetGameState();

} // namespace hm_test
