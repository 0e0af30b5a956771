/*
 * Owns the ad module's single state object as a part of the engine's context and resets it piece
 * by piece. AdServicesState::Get is the way to that object.
 */
#include "platform/services/ads/AdServices.h"

#include "platform/core/Application.h"
#include "platform/core/EngineContext.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/AdServicesState.h"

namespace {
// The ad services' part of the engine's context: Engine::Reset puts it back with AdServices::Reset.
struct Part final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    AdServicesState state;
    void Reset() override { AdServices::Reset(); }
};
} // namespace

AdServicesState& AdServicesState::Get() {
    return EngineContext::Get<Part>().state;
}

void AdServices::Reset() {
    auto& s = AdServicesState::Get();
    {
        // The lock covers just the policy; the rest of the reset runs without it.
        std::lock_guard lock(s.mutex);
        s.policy = {};
    }
    for (auto& [network, sdk] : s.firstSdk)
        for (auto& [id, entry] : sdk.listeners) {
            // The application's listener ids are stored in the SDK states, so they must be removed
            // before those maps are cleared.
            Application::RemoveAppStateListener(entry.first);
            *entry.second = false;
        }
    s.firstSdk.clear();
    s.secondSdk.clear();
    s.timeline.entries.clear();
    s.overlay = {};
}

void AdServices::Install() {
    AdPolicyTimeline::Install();
}
