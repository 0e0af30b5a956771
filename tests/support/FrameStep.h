// Game time in tests: whole frames at a fixed step, and seconds turned into the fewest frames that cover them.
#pragma once

#include <functional>

namespace hm_test {

// The headless default frame step.
inline constexpr float kFrameStep = 1.0f / 60.0f;

// The fewest frames of `step` whose sum reaches `seconds` (0 for none). A float step is a hair off its true
// value, so a duration that is a whole number of frames counts as exactly that many.
int FramesFor(double seconds, float step = kFrameStep);

// Runs `n` engine frames of `step`; `afterEach`, when set, runs after every frame with the step.
void Frames(int n, float step = kFrameStep, const std::function<void(float)>& afterEach = nullptr);

// Runs FramesFor(seconds, step) frames.
void Seconds(double seconds, float step = kFrameStep, const std::function<void(float)>& afterEach = nullptr);

} // namespace hm_test

// Test bodies call them unqualified, from any namespace and fixture.
using hm_test::Frames;
using hm_test::Seconds;
