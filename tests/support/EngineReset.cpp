#include "support/EngineReset.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Trace.h"

namespace hm_test {

void ResetEngineState() {
    // The sink goes first: a test's sink may capture its locals, gone by the time the objects are destroyed.
    Trace::ClearSink();
    Engine::ResetForTests();
    Screen::SetSize(1920, 1080);
    Screen::SetScale(0.0f);
}

} // namespace hm_test
