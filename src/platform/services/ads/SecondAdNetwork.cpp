/*
 * Simulates initialisation, loading and showing of placements, with the state kept per network in
 * the ad services rather than in the handle, so copies of a handle see the same state. Initialize
 * must succeed before a load can fill, and a load must fill before Show is accepted. Answers come
 * from the ad policy and are delivered through the timeline. Listeners are held as raw pointers
 * paired with a weak life token, which is tested before each call to them.
 */
#include "platform/services/ads/SecondAdNetwork.h"

#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/AdPolicyTrace.h"
#include "platform/services/ads/AdServicesState.h"

namespace {
AdServicesState::SecondSdk& state(AdNetwork network) {
    return AdServicesState::Get().secondSdk[network.id];
}
} // namespace

// `extra` must be a JSON object (or null), because the placement is added to it by key.
void SecondAdNetwork::Emit(const std::string& placementId, const char* event, nlohmann::json extra) const {
    extra["placement"] = placementId;
    AdPolicyTrace::Emit(network_, PlacementFormat(placementId), -1, event, std::move(extra));
}

const char* SecondAdNetworkShowCompletionStateName(SecondAdNetworkShowCompletionState s) {
    switch (s) {
    case SecondAdNetworkShowCompletionState::Skipped: return "skipped";
    case SecondAdNetworkShowCompletionState::Completed: return "completed";
    case SecondAdNetworkShowCompletionState::Unknown: return "unknown";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

void SecondAdNetwork::Initialize(const std::string& gameId, bool testMode,
                                 SecondAdNetworkInitializationListener* listener) const {
    AdPolicyTimeline::Install();
    AdPolicyTrace::Emit(network_, std::nullopt, -1, "initialize", {{"testMode", testMode}});
    state(network_).gameId = gameId;
    state(network_).testMode = testMode;
    // The policy is asked even when the game id is empty; the check below then replaces its
    // answer. An empty id is thus reported as a failure even where the policy would never answer.
    AdAnswer answer = AdPolicy::Init(network_);
    auto error = SecondAdNetworkInitializationError::InternalError;
    std::string message = "initialisation failed";
    if (gameId.empty()) {
        answer = AdAnswer::No(0.0f);
        error = SecondAdNetworkInitializationError::InvalidArgument;
        message = "empty game id";
    }
    if (answer.kind == AdAnswer::Kind::Never) return;
    const bool ok = answer.kind == AdAnswer::Kind::Yes;
    // The listener may be null, which leaves the token empty; the token lets the later report
    // detect a destroyed listener without reading through its pointer.
    std::weak_ptr<int> life = listener ? listener->initializationLife() : std::weak_ptr<int>();
    AdPolicyTimeline::Schedule(answer.latency, [=, network = network_] {
        // Success is sticky: with initialized already true, a later failed attempt gives true ||
        // false, so the SDK stays initialised although that listener hears of a failure.
        state(network).initialized = state(network).initialized || ok;
        AdPolicyTrace::Emit(network, std::nullopt, -1, ok ? "initialized" : "init-failed");
        if (!listener || !life.lock()) return;
        if (ok)
            listener->OnInitializationComplete();
        else
            listener->OnInitializationFailed(error, message);
    });
}

bool SecondAdNetwork::isInitialized() const {
    return state(network_).initialized;
}

bool SecondAdNetwork::testMode() const {
    return state(network_).testMode;
}

void SecondAdNetwork::Load(const std::string& placementId, SecondAdNetworkLoadListener* listener) const {
    Emit(placementId, "load");
    // Indexing creates the placement's entry on its first load, whereas IsLoaded only searches and
    // adds nothing.
    auto& p = state(network_).placements[placementId];
    if (p.pendingLoad) AdPolicyTimeline::Cancel(p.pendingLoad);
    p.pendingLoad = 0;
    // As in Initialize, the checks below override the policy's answer. The empty id is tested
    // first, so it reports InvalidArgument even when the SDK is not initialised either.
    AdAnswer answer = AdPolicy::Fill(network_, PlacementFormat(placementId), -1);
    auto error = SecondAdNetworkLoadError::NoFill;
    std::string message = "no fill";
    if (placementId.empty()) {
        answer = AdAnswer::No(0.0f);
        error = SecondAdNetworkLoadError::InvalidArgument;
        message = "empty placement id";
    } else if (!state(network_).initialized) {
        answer = AdAnswer::No(0.0f);
        error = SecondAdNetworkLoadError::Initialize;
        message = "the SDK is not initialised";
    }
    // The replaced load is already cancelled, but `loaded` is untouched, so an ad from an earlier
    // load can still be shown.
    if (answer.kind == AdAnswer::Kind::Never) return;
    const bool fill = answer.kind == AdAnswer::Kind::Yes;
    std::weak_ptr<int> life = listener ? listener->loadLife() : std::weak_ptr<int>();
    p.pendingLoad = AdPolicyTimeline::Schedule(answer.latency, [=, sdk = *this] {
        // Looked up afresh by id, since a reference taken in Load could dangle if the state was
        // reset meanwhile.
        auto& placement = state(sdk.network_).placements[placementId];
        // Cleared before the listener is called, so it may start another load from its report
        // without cancelling the running entry.
        placement.pendingLoad = 0;
        placement.loaded = fill;
        sdk.Emit(placementId, fill ? "loaded" : "load-failed");
        if (!listener || !life.lock()) return;
        if (fill)
            listener->OnAdLoaded(placementId);
        else
            listener->OnAdFailedToLoad(placementId, error, message);
    });
}

bool SecondAdNetwork::IsLoaded(const std::string& placementId) const {
    const auto& placements = state(network_).placements;
    auto it = placements.find(placementId);
    return it != placements.end() && it->second.loaded;
}

void SecondAdNetwork::Show(const std::string& placementId, SecondAdNetworkShowListener* listener) const {
    Emit(placementId, "show");
    std::weak_ptr<int> life = listener ? listener->showLife() : std::weak_ptr<int>();
    // Captures by reference because it is used only during Show; the scheduled report inside it
    // takes copies. `message` is copied as a bare pointer, so callers must pass string literals.
    auto fail = [&](SecondAdNetworkShowError error, const char* message) {
        Emit(placementId, "show-failed", {{"error", message}});
        AdPolicyTimeline::Schedule(0.0, [=] {
            if (listener && life.lock()) listener->OnShowFailure(placementId, error, message);
        });
    };
    if (!state(network_).initialized)
        return fail(SecondAdNetworkShowError::NotInitialized, "the SDK is not initialised");
    if (!IsLoaded(placementId)) return fail(SecondAdNetworkShowError::NotReady, "the placement is not loaded");
    AdOverlayFullScreen ad;
    ad.network = network_;
    ad.format = PlacementFormat(placementId);
    ad.test = state(network_).testMode;
    ad.duration = AdPolicy::FullScreenDuration(ad.format);
    // The callback carries its own handle copy and placement id, so it does not depend on the
    // caller's objects. The last argument is the listener's token or, without a listener, one held
    // by the network's state, as an empty token would be expired from the start.
    bool began = AdOverlay::BeginFullScreen(
        ad,
        [=, sdk = *this](bool watchedToEnd) {
            auto completion = watchedToEnd ? SecondAdNetworkShowCompletionState::Completed
                                           : SecondAdNetworkShowCompletionState::Skipped;
            sdk.Emit(placementId, "show-complete", {{"state", SecondAdNetworkShowCompletionStateName(completion)}});
            if (listener && life.lock()) listener->OnShowComplete(placementId, completion);
        },
        listener ? std::weak_ptr<void>(life) : std::weak_ptr<void>(state(network_).showToken));
    if (!began) return fail(SecondAdNetworkShowError::AlreadyShowing, "another full-screen ad is showing");
    // The shown ad is used up.
    state(network_).placements[placementId].loaded = false;
    // Scheduled only after the overlay accepted the ad, so a refused show reports a failure and no
    // start.
    AdPolicyTimeline::Schedule(0.0, [=, sdk = *this] {
        sdk.Emit(placementId, "show-start");
        if (listener && life.lock()) listener->OnShowStart(placementId);
    });
}

void SecondAdNetwork::SetPlacementFormat(const std::string& placementId, AdFormat format) const {
    state(network_).formats[placementId] = format;
}

AdFormat SecondAdNetwork::PlacementFormat(const std::string& placementId) const {
    const auto& formats = state(network_).formats;
    auto it = formats.find(placementId);
    if (it != formats.end()) return it->second;
    // Leaving out the first letter matches both "rewardedVideo" and "RewardedVideo" without a
    // case-insensitive search; "REWARDED" does not match and counts as an interstitial.
    return placementId.find("ewarded") != std::string::npos ? AdFormat::Rewarded : AdFormat::Interstitial;
}
