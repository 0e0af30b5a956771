// Frame time: the unscaled step, the time scale and the scaled step every game wait uses.
#pragma once

#include <cstdint>

class Time {
public:
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale);
    // Scaled seconds since launch.
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static int64_t frameCount() { return frameCount_; }

    // Engine use: advance by one frame of `unscaledDt` seconds.
    static void BeginFrame(float unscaledDt);
    static void Reset();

private:
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float timeScale_ = 1.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline int64_t frameCount_ = 0;
};
