#include "platform/services/ads/AdServices.h"

#include "platform/core/Application.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/AdServicesState.h"

AdServicesState& AdServicesState::Get() {
    static AdServicesState s;
    return s;
}

void AdServices::Reset() {
    auto& s = AdServicesState::Get();
    {
        std::lock_guard lock(s.mutex);
        s.policy = {};
    }
    for (auto& [network, sdk] : s.firstSdk)
        for (auto& [id, entry] : sdk.listeners) {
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
