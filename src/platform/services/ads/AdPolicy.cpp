/*
 * Keeps and looks up the simulated networks' scripted answers and the viewer's behaviour, all held
 * in AdServicesState. Setters clean up times before storing them, so readers can use them
 * unchecked. Each access to the shared state happens under its mutex, since setters may run on
 * another thread. Fill answers sit in one vector per network and format, resized on access to
 * match the tiers registered at that moment. The format names, durations and parsers are fixed
 * tables that need no lock.
 */
#include "platform/services/ads/AdPolicy.h"

#include "platform/services/ads/AdServicesState.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// A negative, infinite or NaN latency becomes zero, so a scheduled answer gets a finite due time;
// the kind of answer is left alone.
AdAnswer Sanitised(AdAnswer a) {
    if (!std::isfinite(a.latency) || a.latency < 0.0f) a.latency = 0.0f;
    return a;
}

// The caller must hold the mutex, because the registry is read here. An unregistered id counts as
// having no tiers, which leaves it just the untiered slot.
int TierCountLocked(const AdServicesState& s, AdNetwork network) {
    if (network.id < 0 || static_cast<size_t>(network.id) >= s.networks.size()) return 0;
    return static_cast<int>(s.networks[network.id].tiers.size());
}

// The network's answers for a format: one slot per tier, the last for untiered requests.
std::vector<AdAnswer>& Slots(AdServicesState& s, AdNetwork network, AdFormat format) {
    auto& slots = s.policy.networks[network.id].fill[format];
    const size_t count = static_cast<size_t>(TierCountLocked(s, network)) + 1;
    // Tiers may be registered after an answer was set. Growing copies the last slot, the untiered
    // answer, into the new ones: a lone "no" becomes three when two tiers appear, so a blanket
    // setting still covers them.
    if (slots.size() != count) slots.resize(count, slots.empty() ? AdAnswer{} : slots.back());
    return slots;
}

} // namespace

void AdPolicy::SetInit(AdNetwork network, bool ok) {
    SetInit(network, ok ? AdAnswer::Yes() : AdAnswer::No());
}

void AdPolicy::SetInit(AdNetwork network, AdAnswer answer) {
    if (!network.valid()) return;
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    s.policy.networks[network.id].init = Sanitised(answer);
}

AdAnswer AdPolicy::Init(AdNetwork network) {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    // Uses find rather than indexing, so asking about a network does not create an entry; one
    // without an entry gets the default answer.
    auto it = s.policy.networks.find(network.id);
    return it == s.policy.networks.end() ? AdAnswer{} : it->second.init;
}

void AdPolicy::SetFill(AdNetwork network, AdFormat format, int tier, AdAnswer answer) {
    if (!network.valid()) return;
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    auto& slots = Slots(s, network, format);
    const int tiers = static_cast<int>(slots.size()) - 1;
    // Overwrites the per-tier answers and the untiered slot alike, so a single tier's exception
    // has to be set after the blanket answer.
    if (tier == kAllTiers) {
        std::fill(slots.begin(), slots.end(), Sanitised(answer));
    } else if (tier >= 0 && tier < tiers) {
        slots[tier] = Sanitised(answer);
    }
}

AdAnswer AdPolicy::Fill(AdNetwork network, AdFormat format, int tier) {
    if (!network.valid()) return AdAnswer{};
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    // Even this read may create or resize the vector, so it needs the lock as much as a setter
    // does.
    auto& slots = Slots(s, network, format);
    const int tiers = static_cast<int>(slots.size()) - 1;
    // With two tiers there are three slots: tier 1 reads slot 1, while -1 or 5 reads slot 2, the
    // untiered answer.
    return slots[tier >= 0 && tier < tiers ? tier : tiers];
}

void AdPolicy::SetViewer(AdViewer viewer) {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    s.policy.viewer = viewer;
}

AdViewer AdPolicy::Viewer() {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    return s.policy.viewer;
}

void AdPolicy::SetCloseEarlyAfter(float seconds) {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    s.policy.closeEarlyAfter = std::isfinite(seconds) && seconds >= 0.0f ? seconds : 0.0f;
}

float AdPolicy::CloseEarlyAfter() {
    auto& s = AdServicesState::Get();
    std::lock_guard lock(s.mutex);
    return s.policy.closeEarlyAfter;
}

float AdPolicy::FullScreenDuration(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial: return 5.0f;
    case AdFormat::Rewarded: return 15.0f;
    case AdFormat::AppOpen: return 3.0f;
    // Banner formats have no full-screen time.
    default: return 0.0f;
    }
}

const char* AdPolicy::FormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
    case AdFormat::BigBanner: return "bigbanner";
    case AdFormat::AppOpen: return "appopen";
    }
    return "?";
}

std::optional<AdFormat> AdPolicy::ParseFormat(std::string_view text) {
    // Matching goes through FormatName, so both directions share one spelling. It is exact and
    // case-sensitive, and a new format must be added to this list to be parsed.
    for (AdFormat f :
         {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::BigBanner, AdFormat::AppOpen})
        if (text == FormatName(f)) return f;
    return std::nullopt;
}

std::optional<AdViewer> AdPolicy::ParseViewer(std::string_view text) {
    if (text == "complete") return AdViewer::Complete;
    if (text == "close-early") return AdViewer::CloseEarly;
    return std::nullopt;
}
