#include "support/FrameStep.h"

#include "platform/core/Engine.h"

#include <cmath>

namespace hm_test {

int FramesFor(double seconds, float step) {
    if (!(seconds > 0.0) || !(step > 0.0f)) return 0;
    // Well under a frame, well over the float error of a step summed over a long test.
    constexpr double kSlack = 1e-4;
    return static_cast<int>(std::ceil(seconds / static_cast<double>(step) - kSlack));
}

void Frames(int n, float step, const std::function<void(float)>& afterEach) {
    for (int i = 0; i < n; ++i) {
        Engine::Step(step);
        if (afterEach) afterEach(step);
    }
}

void Seconds(double seconds, float step, const std::function<void(float)>& afterEach) {
    Frames(FramesFor(seconds, step), step, afterEach);
}

} // namespace hm_test
