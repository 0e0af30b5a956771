// The one reset of engine core state between tests: objects, scenes and their registry, time, input, scheduled
// calls, phase hooks, the trace sink and the screen size, as at process start. Links only the core module, so the
// engine-folder test programs use it too; GameReset.h adds the services and the game on top.
#pragma once

namespace hm_test {

void ResetEngineState();

} // namespace hm_test
