// Frame time: the unscaled step, the time scale and the scaled step every game wait uses.
#pragma once

#include "platform/core/EngineContext.h"

#include <cstdint>

class Time {
public:
    static float deltaTime() { return st().deltaTime; }
    static float unscaledDeltaTime() { return st().unscaledDeltaTime; }
    static float timeScale() { return st().timeScale; }
    static void SetTimeScale(float scale);
    // Scaled seconds since launch (or the last Engine::Reset).
    static double time() { return st().time; }
    static double unscaledTime() { return st().unscaledTime; }
    static int64_t frameCount() { return st().frameCount; }

    // True while scaled time stands still for the whole frame: the game is covered (a full-screen ad) or the
    // app is in the background, as a phone's game loop stops there. Unscaled time goes on.
    static bool held() { return st().held; }

    // Engine use: advance by one frame of `unscaledDt` seconds; a held frame adds no scaled time.
    static void BeginFrame(float unscaledDt, bool held = false);

private:
    struct State {
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float timeScale = 1.0f;
        double time = 0.0;
        double unscaledTime = 0.0;
        int64_t frameCount = 0;
        bool held = false;
    };
    static State& st() { return EngineContext::Value<State>(); }
};
