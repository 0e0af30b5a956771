/*
 * Holds delayed callbacks and runs them from the engine's dispatch phase. Schedule files each one
 * under a rising id with its earliest time and frame; Tick picks out those that are due, runs them
 * and then steps the full-screen ad. Install connects Tick to the engine and must have run before
 * anything is delivered. The entries are not locked, so all calls belong on the main thread.
 */
#include "platform/services/ads/AdPolicyTimeline.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdServicesState.h"

#include <algorithm>
#include <vector>

namespace {
AdServicesState::Timeline& state() {
    return AdServicesState::Get().timeline;
}
} // namespace

AdPolicyTimeline::Id AdPolicyTimeline::Schedule(double delay, std::function<void()> fn) {
    auto& s = state();
    Id id = s.nextId++;
    // Both conditions must hold for delivery, so even a zero or negative delay waits for the next
    // frame.
    s.entries.emplace(id, AdServicesState::Timeline::Entry{Time::unscaledTime() + std::max(0.0, delay),
                                                           Time::frameCount() + 1, std::move(fn)});
    return id;
}

void AdPolicyTimeline::Cancel(Id id) {
    state().entries.erase(id);
}

bool AdPolicyTimeline::Pending(Id id) {
    return state().entries.count(id) != 0;
}

size_t AdPolicyTimeline::pendingCount() {
    return state().entries.size();
}

void AdPolicyTimeline::Tick() {
    auto& s = state();
    // The tiny allowance keeps rounding in the summed times from pushing an answer back a frame.
    const double now = Time::unscaledTime() + 1e-9;
    const int64_t frame = Time::frameCount();
    // Collects ids rather than iterators, because a callback may schedule, cancel or reset and so
    // change the map.
    std::vector<std::pair<double, Id>> due;
    for (auto& [id, e] : s.entries)
        if (e.due <= now && e.notBeforeFrame <= frame) due.emplace_back(e.due, id);
    // The map is walked in id order and the sort is stable, so equal times keep their scheduling
    // order.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [when, id] : due) {
        auto it = s.entries.find(id);
        if (it == s.entries.end()) continue; // cancelled by an earlier answer
        // Moved out and erased before the call: the id is no longer pending inside its own
        // callback, and clearing the map there cannot destroy the running function.
        auto fn = std::move(it->second.fn);
        s.entries.erase(it);
        // One failing callback must not keep the remaining answers, or the overlay's step, from
        // running.
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("ad network callback failed: ") + e.what());
        } catch (...) {
            Log::Error("ad network callback failed");
        }
    }
    AdOverlay::Step(Time::unscaledDeltaTime());
}

void AdPolicyTimeline::Install() {
    auto& s = state();
    // Removing the old hook first keeps a repeated Install from ticking twice per frame.
    if (s.hookId) Engine::RemovePhaseHook(s.hookId);
    s.hookId = Engine::AddPhaseHook(EnginePhase::Dispatch, [] { Tick(); });
    // A full-screen ad covers the game: its clock and input stop, the ad's own time (unscaled) runs on.
    if (s.coverId) Engine::RemoveCoverSource(s.coverId);
    s.coverId = Engine::AddCoverSource([] { return AdOverlay::IsFullScreenShowing(); });
    Snapshot::Register("AdOverlay", [] { return AdOverlay::ToJson(); });
}
