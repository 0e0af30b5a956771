/*
 * Simulates a network addressed by placement id, so its load and show state lives in one
 * process-wide map and not in ad objects. A successful start must have been delivered before Load
 * can fill a placement; Load marks it loaded when its timeline entry runs, and Show uses that mark
 * up. Listeners are raw pointers, captured together with a weak life token that is tested before
 * they are called. State changes and trace records go ahead even if the listener is gone.
 */
#include "platform/services/ads/SecondAdNetwork.h"

#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/AdPolicyTrace.h"

#include <map>

namespace {

struct Placement {
    bool loaded = false;
    // Zero means no load is under way. Load uses the id to replace an answer, Reset to withdraw
    // it.
    AdPolicyTimeline::Id pendingLoad = 0;
};

struct State {
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    std::map<std::string, Placement> placements;
    // Held apart from the placements, so configuring a format creates no load record.
    std::map<std::string, AdFormat> formats;
};

State& state() {
    static State s;
    return s;
}

// Owner of a show made without a listener: lives as long as the network's state.
std::shared_ptr<int> showToken() {
    // Reset does not replace this token, so weak pointers to it stay valid while the program runs
    // normally.
    static auto token = std::make_shared<int>(0);
    return token;
}

void Emit(const std::string& placementId, const char* event, nlohmann::json extra = nlohmann::json::object()) {
    // The format is looked up anew for each record, so a format changed between load and show
    // appears in the later records.
    extra["placement"] = placementId;
    AdPolicyTrace::Emit(AdNetwork::Second, SecondAdNetwork::PlacementFormat(placementId), -1, event, std::move(extra));
}

} // namespace

const char* SecondAdNetworkShowCompletionStateName(SecondAdNetworkShowCompletionState s) {
    switch (s) {
    case SecondAdNetworkShowCompletionState::Skipped: return "skipped";
    case SecondAdNetworkShowCompletionState::Completed: return "completed";
    case SecondAdNetworkShowCompletionState::Unknown: return "unknown";
    }
    return "unknown";
}

void SecondAdNetwork::Initialize(const std::string& gameId, bool testMode,
                                 SecondAdNetworkInitializationListener* listener) {
    AdPolicyTimeline::Install();
    AdPolicyTrace::Emit(AdNetwork::Second, std::nullopt, -1, "initialize", {{"testMode", testMode}});
    // Stored at once, before the answer is known; Show reads the test mode from here.
    state().gameId = gameId;
    state().testMode = testMode;
    AdAnswer answer = AdPolicy::Init(AdNetwork::Second);
    auto error = SecondAdNetworkInitializationError::InternalError;
    std::string message = "initialisation failed";
    // An empty game id overrides whatever the policy said, so even a Never becomes a reported
    // failure.
    if (gameId.empty()) {
        answer = AdAnswer::No(0.0f);
        error = SecondAdNetworkInitializationError::InvalidArgument;
        message = "empty game id";
    }
    if (answer.kind == AdAnswer::Kind::Never) return;
    const bool ok = answer.kind == AdAnswer::Kind::Yes;
    // The token is fetched now, while the listener must be valid; the entry can then test it
    // without touching the pointer.
    std::weak_ptr<int> life = listener ? listener->initializationLife() : std::weak_ptr<int>();
    AdPolicyTimeline::Schedule(answer.latency, [=] {
        // A later failure does not undo an earlier success: true || false stays true, although
        // that call's listener is told of the failure.
        state().initialized = state().initialized || ok;
        AdPolicyTrace::Emit(AdNetwork::Second, std::nullopt, -1, ok ? "initialized" : "init-failed");
        if (!listener || !life.lock()) return;
        if (ok)
            listener->OnInitializationComplete();
        else
            listener->OnInitializationFailed(error, message);
    });
}

bool SecondAdNetwork::isInitialized() {
    return state().initialized;
}

bool SecondAdNetwork::testMode() {
    return state().testMode;
}

void SecondAdNetwork::Load(const std::string& placementId, SecondAdNetworkLoadListener* listener) {
    Emit(placementId, "load");
    // References into a std::map survive insertions, so p can still take the new id further down.
    // An empty placement id gets a record here too.
    auto& p = state().placements[placementId];
    // The replaced load's listener hears nothing, and its answer cannot overwrite the new one.
    if (p.pendingLoad) AdPolicyTimeline::Cancel(p.pendingLoad);
    p.pendingLoad = 0;
    AdAnswer answer = AdPolicy::Fill(AdNetwork::Second, PlacementFormat(placementId), -1);
    auto error = SecondAdNetworkLoadError::NoFill;
    std::string message = "no fill";
    // Both refusals replace the policy's answer, a Never included, so the listener gets a failure.
    // An empty id takes precedence over a missing start.
    if (placementId.empty()) {
        answer = AdAnswer::No(0.0f);
        error = SecondAdNetworkLoadError::InvalidArgument;
        message = "empty placement id";
    } else if (!state().initialized) {
        answer = AdAnswer::No(0.0f);
        error = SecondAdNetworkLoadError::Initialize;
        message = "the SDK is not initialised";
    }
    // The loaded mark is untouched, so an ad filled by an earlier load can still be shown.
    if (answer.kind == AdAnswer::Kind::Never) return;
    const bool fill = answer.kind == AdAnswer::Kind::Yes;
    std::weak_ptr<int> life = listener ? listener->loadLife() : std::weak_ptr<int>();
    p.pendingLoad = AdPolicyTimeline::Schedule(answer.latency, [=] {
        auto& placement = state().placements[placementId];
        // Cleared before the listener is called, so a Load made from its report keeps the id it
        // stores.
        placement.pendingLoad = 0;
        // A failed reload also clears an earlier fill; the placement then needs another load
        // before it can be shown.
        placement.loaded = fill;
        Emit(placementId, fill ? "loaded" : "load-failed");
        if (!listener || !life.lock()) return;
        if (fill)
            listener->OnAdLoaded(placementId);
        else
            listener->OnAdFailedToLoad(placementId, error, message);
    });
}

bool SecondAdNetwork::IsLoaded(const std::string& placementId) {
    // Uses find because operator[] would create a record for each id merely asked about.
    auto it = state().placements.find(placementId);
    return it != state().placements.end() && it->second.loaded;
}

void SecondAdNetwork::Show(const std::string& placementId, SecondAdNetworkShowListener* listener) {
    Emit(placementId, "show");
    std::weak_ptr<int> life = listener ? listener->showLife() : std::weak_ptr<int>();
    // This helper refers to Show's locals and runs only inside Show, whereas the entry it
    // schedules copies them because it runs after Show has returned. The message is copied as a
    // bare pointer, so pass string literals only.
    auto fail = [&](SecondAdNetworkShowError error, const char* message) {
        Emit(placementId, "show-failed", {{"error", message}});
        AdPolicyTimeline::Schedule(0.0, [=] {
            if (listener && life.lock()) listener->OnShowFailure(placementId, error, message);
        });
    };
    // The start is tested first, so a placement that is also not loaded reports NotInitialized.
    if (!state().initialized) return fail(SecondAdNetworkShowError::NotInitialized, "the SDK is not initialised");
    if (!IsLoaded(placementId)) return fail(SecondAdNetworkShowError::NotReady, "the placement is not loaded");
    AdOverlayFullScreen ad;
    ad.network = AdNetwork::Second;
    ad.format = PlacementFormat(placementId);
    ad.test = state().testMode;
    ad.duration = AdPolicy::FullScreenDuration(ad.format);
    bool began = AdOverlay::BeginFullScreen(
        ad,
        [=](bool watchedToEnd) {
            auto completion = watchedToEnd ? SecondAdNetworkShowCompletionState::Completed
                                           : SecondAdNetworkShowCompletionState::Skipped;
            Emit(placementId, "show-complete", {{"state", SecondAdNetworkShowCompletionStateName(completion)}});
            if (listener && life.lock()) listener->OnShowComplete(placementId, completion);
        },
        listener ? std::weak_ptr<void>(life) : std::weak_ptr<void>(showToken()));
    // The loaded mark is cleared only after this test, so a refused placement stays loaded and can
    // be shown later.
    if (!began) return fail(SecondAdNetworkShowError::AlreadyShowing, "another full-screen ad is showing");
    // The shown ad is used up.
    state().placements[placementId].loaded = false;
    AdPolicyTimeline::Schedule(0.0, [=] {
        Emit(placementId, "show-start");
        if (listener && life.lock()) listener->OnShowStart(placementId);
    });
}

void SecondAdNetwork::SetPlacementFormat(const std::string& placementId, AdFormat format) {
    state().formats[placementId] = format;
}

AdFormat SecondAdNetwork::PlacementFormat(const std::string& placementId) {
    // A configured format wins over the name: "rewardedVideo" set to Interstitial is served as an
    // interstitial.
    auto it = state().formats.find(placementId);
    if (it != state().formats.end()) return it->second;
    // Leaving out the first letter matches both "Rewarded" and "rewarded". The rest is
    // case-sensitive, so "REWARDED" counts as an interstitial.
    return placementId.find("ewarded") != std::string::npos ? AdFormat::Rewarded : AdFormat::Interstitial;
}

void SecondAdNetwork::Reset() {
    // Must come before the state is replaced, since the ids are lost with it. An old answer would
    // otherwise recreate its placement in the fresh state and could mark it loaded.
    for (auto& [id, p] : state().placements)
        if (p.pendingLoad) AdPolicyTimeline::Cancel(p.pendingLoad);
    state() = State{};
}
