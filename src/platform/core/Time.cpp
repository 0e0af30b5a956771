/*
 * Keeps the scaled and unscaled clocks, which BeginFrame advances together. A new time scale
 * leaves the current deltaTime alone and counts from the next BeginFrame.
 */
#include "platform/core/Time.h"

#include "platform/core/Trace.h"

#include <cmath>

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) scale = 0.0f;
    if (scale != timeScale_) Trace::Emit("timescale", {{"value", scale}});
    timeScale_ = scale;
}

void Time::BeginFrame(float unscaledDt, bool held) {
    if (!std::isfinite(unscaledDt) || unscaledDt < 0.0f) unscaledDt = 0.0f;
    held_ = held;
    unscaledDeltaTime_ = unscaledDt;
    // At scale 0.5, a step of 0.02 s adds 0.01 to scaled time.
    deltaTime_ = held ? 0.0f : unscaledDt * timeScale_;
    unscaledTime_ += unscaledDt;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    timeScale_ = 1.0f;
    time_ = unscaledTime_ = 0.0;
    frameCount_ = 0;
    held_ = false;
}
