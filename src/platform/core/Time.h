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

    // True while scaled time stands still for the whole frame: the game is covered (a full-screen ad) or the
    // app is in the background, as a phone's game loop stops there. Unscaled time goes on.
    static bool held() { return held_; }

    // Engine use: advance by one frame of `unscaledDt` seconds; a held frame adds no scaled time.
    static void BeginFrame(float unscaledDt, bool held = false);
    static void Reset();

private:
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float timeScale_ = 1.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline int64_t frameCount_ = 0;
    static inline bool held_ = false;
};
