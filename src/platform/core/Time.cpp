/*
 * Advances the frame clock and sets its scale, turning negative or non-finite input into zero so
 * that neither time total can run backwards.
 */
#include "platform/core/Time.h"

#include "platform/core/Trace.h"

#include <cmath>

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) scale = 0.0f;
    State& s = st();
    if (scale != s.timeScale) Trace::Emit("timescale", {{"value", scale}});
    s.timeScale = scale;
}

void Time::BeginFrame(float unscaledDt, bool held) {
    if (!std::isfinite(unscaledDt) || unscaledDt < 0.0f) unscaledDt = 0.0f;
    State& s = st();
    s.held = held;
    s.unscaledDeltaTime = unscaledDt;
    // At scale 0.5, a step of 0.02 s adds 0.01 s.
    s.deltaTime = held ? 0.0f : unscaledDt * s.timeScale;
    s.unscaledTime += unscaledDt;
    s.time += s.deltaTime;
    ++s.frameCount;
}
