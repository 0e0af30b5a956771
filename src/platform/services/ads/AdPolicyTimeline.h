// The simulated networks' pending answers: each runs on the main thread in a later frame, once its unscaled
// time has come, from the frame's dispatch step; never inside the call that caused it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

class AdPolicyTimeline {
public:
    using Id = uint64_t;

    // Runs fn after `delay` unscaled seconds, and in any case not before the next frame.
    static Id Schedule(double delay, std::function<void()> fn);
    // A cancelled or already delivered id is ignored.
    static void Cancel(Id id);
    static bool Pending(Id id);
    static size_t pendingCount();

    // Delivers what is due, earliest first (ties in scheduling order), then advances the full-screen overlay.
    // Answers scheduled meanwhile wait for a later frame.
    static void Tick();
    // Puts Tick into the engine's dispatch step (again, after an engine reset dropped the hooks).
    static void Install();
};
