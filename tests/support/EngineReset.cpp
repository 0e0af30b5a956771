/*
 * Hands the tests' reset to the engine, keeping no state here.
 */
#include "support/EngineReset.h"

#include "platform/core/Engine.h"

namespace hm_test {

void ResetEngineState() {
    Engine::Reset();
}

} // namespace hm_test
