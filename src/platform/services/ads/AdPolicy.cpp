/*
 * Holds the scripted answers the simulated networks read: one for initialisation per network, one
 * for fill per network, format and tier slot, plus the viewer's behaviour. A mutex guards this
 * table, and getters return copies, so a later change does not alter an answer already taken. The
 * name and parse functions read constants only and take no lock. ResetSimulation reaches past the
 * table to the networks, the timeline and the overlay.
 */
#include "platform/services/ads/AdPolicy.h"

#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/FirstAdNetwork.h"
#include "platform/services/ads/SecondAdNetwork.h"

#include <array>
#include <cmath>
#include <mutex>

namespace {

// Enum values index the arrays directly, so these counts must cover every AdNetwork and AdFormat
// value; adding one means raising the count here.
constexpr int kNetworks = 2;
constexpr int kFormats = 5;
// Slots 0..5 are the tiers; the last slot answers for untiered requests.
constexpr int kSlots = AdPolicy::kTierCount + 1;

// A default-built State is the standard policy, since AdAnswer starts as Yes after 0.5 s. Reset
// relies on that, so changing a default here or in AdAnswer changes what Reset restores.
struct State {
    std::array<AdAnswer, kNetworks> init{};
    std::array<std::array<std::array<AdAnswer, kSlots>, kFormats>, kNetworks> fill{};
    AdViewer viewer = AdViewer::Complete;
    float closeEarlyAfter = 1.0f;
};

std::mutex& policyMutex() {
    static std::mutex m;
    return m;
}

State& state() {
    static State s;
    return s;
}

// Tiers 0 to 5 keep their own slot; anything else, such as -1 or 6, maps to slot 6, so the index
// is always in range.
int SlotOf(int tier) {
    return tier >= 0 && tier < AdPolicy::kTierCount ? tier : AdPolicy::kTierCount;
}

// A negative, infinite or NaN latency becomes 0, so the answer comes without delay. To withhold an
// answer, use AdAnswer::Never() rather than a huge latency.
AdAnswer Sanitised(AdAnswer a) {
    if (!std::isfinite(a.latency) || a.latency < 0.0f) a.latency = 0.0f;
    return a;
}

} // namespace

void AdPolicy::SetInit(AdNetwork network, bool ok) {
    SetInit(network, ok ? AdAnswer::Yes() : AdAnswer::No());
}

void AdPolicy::SetInit(AdNetwork network, AdAnswer answer) {
    std::lock_guard lock(policyMutex());
    state().init[static_cast<int>(network)] = Sanitised(answer);
}

AdAnswer AdPolicy::Init(AdNetwork network) {
    std::lock_guard lock(policyMutex());
    return state().init[static_cast<int>(network)];
}

void AdPolicy::SetFill(AdNetwork network, AdFormat format, int tier, AdAnswer answer) {
    std::lock_guard lock(policyMutex());
    auto& slots = state().fill[static_cast<int>(network)][static_cast<int>(format)];
    // kAllTiers overwrites all seven slots, including the untiered one, so set it before any
    // exceptions. Setting tier 2 to No afterwards leaves the other tiers and untiered requests as
    // they were. Other tier numbers out of range are ignored.
    if (tier == kAllTiers) {
        slots.fill(Sanitised(answer));
    } else if (tier >= 0 && tier < kTierCount) {
        slots[tier] = Sanitised(answer);
    }
}

AdAnswer AdPolicy::Fill(AdNetwork network, AdFormat format, int tier) {
    std::lock_guard lock(policyMutex());
    return state().fill[static_cast<int>(network)][static_cast<int>(format)][SlotOf(tier)];
}

void AdPolicy::SetViewer(AdViewer viewer) {
    std::lock_guard lock(policyMutex());
    state().viewer = viewer;
}

AdViewer AdPolicy::Viewer() {
    std::lock_guard lock(policyMutex());
    return state().viewer;
}

void AdPolicy::SetCloseEarlyAfter(float seconds) {
    std::lock_guard lock(policyMutex());
    // An unusable value becomes 0, which makes an early-closing viewer leave at the first step
    // that counts.
    state().closeEarlyAfter = std::isfinite(seconds) && seconds >= 0.0f ? seconds : 0.0f;
}

float AdPolicy::CloseEarlyAfter() {
    std::lock_guard lock(policyMutex());
    return state().closeEarlyAfter;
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

void AdPolicy::Reset() {
    std::lock_guard lock(policyMutex());
    state() = State{};
}

void AdPolicy::ResetSimulation() {
    // Reset has released the mutex by the time it returns. The calls after it must stay outside
    // the lock, because the mutex is not recursive and code that reads the policy would block on
    // itself.
    Reset();
    FirstAdNetwork::Reset();
    SecondAdNetwork::Reset();
    AdPolicyTimeline::Clear();
    AdOverlay::Reset();
    AdPolicyTimeline::Install();
}

const char* AdPolicy::NetworkName(AdNetwork network) {
    return network == AdNetwork::First ? "first" : "second";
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

namespace {
constexpr std::array<const char*, AdPolicy::kTierCount> kTierNames{"UltraHigh", "SuperHigh", "SimpleHigh",
                                                                   "SuperMed",  "SimpleMed", "SimpleLow"};
}

// The result can be null, so check it before building a string from it, as AdOverlay does for its
// labels.
const char* AdPolicy::TierName(int tier) {
    return tier >= 0 && tier < kTierCount ? kTierNames[tier] : nullptr;
}

std::optional<AdNetwork> AdPolicy::ParseNetwork(std::string_view text) {
    if (text == "first") return AdNetwork::First;
    if (text == "second") return AdNetwork::Second;
    return std::nullopt;
}

// Comparing against FormatName keeps parsing and printing in step. The match is exact, including
// case.
std::optional<AdFormat> AdPolicy::ParseFormat(std::string_view text) {
    for (AdFormat f :
         {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::BigBanner, AdFormat::AppOpen})
        if (text == FormatName(f)) return f;
    return std::nullopt;
}

// The position in the table is the tier number, so "SimpleHigh" gives 2; reordering the names
// would renumber the tiers.
std::optional<int> AdPolicy::ParseTier(std::string_view text) {
    for (int i = 0; i < kTierCount; ++i)
        if (text == kTierNames[i]) return i;
    return std::nullopt;
}

std::optional<AdViewer> AdPolicy::ParseViewer(std::string_view text) {
    if (text == "complete") return AdViewer::Complete;
    if (text == "close-early") return AdViewer::CloseEarly;
    return std::nullopt;
}
