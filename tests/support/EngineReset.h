// The one reset of engine state between tests: Engine::Reset, which puts every part of the engine's context
// back as at process start (the trace sink first, then the objects, then time, input, schedules, hooks, the
// screen and each linked module's own state). Links only the core module, so the engine-folder test programs
// use it too; GameReset.h adds the game on top.
#pragma once

namespace hm_test {

void ResetEngineState();

} // namespace hm_test
