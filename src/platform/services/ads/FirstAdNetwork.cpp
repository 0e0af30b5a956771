/*
 * Simulates an ad SDK's initialisation, app-state reports and load answers, with separate state
 * per network id. Outcomes come from AdPolicy, and initialisation results and app-state reports
 * are delivered through AdPolicyTimeline in a later frame. Initialize installs the timeline
 * itself. The outcome it records also affects later loads, which are refused after a failed
 * initialisation.
 */
#include "platform/services/ads/FirstAdNetwork.h"

#include "platform/core/Application.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/AdPolicyTrace.h"
#include "platform/services/ads/AdServicesState.h"

#include <memory>

namespace {
// Indexing creates a fresh state on first use, so even the plain getters work for a network not
// touched before.
AdServicesState::FirstSdk& state(AdNetwork network) {
    return AdServicesState::Get().firstSdk[network.id];
}
} // namespace

void FirstAdNetwork::Initialize(std::function<void(const FirstAdNetworkInitStatus&)> onComplete) const {
    AdPolicyTimeline::Install();
    AdPolicyTrace::Emit(network_, std::nullopt, -1, "initialize");
    AdAnswer answer = AdPolicy::Init(network_);
    // A "never" answer leaves both flags false and the callback uncalled, as if the SDK hung.
    if (answer.kind == AdAnswer::Kind::Never) return;
    const bool ok = answer.kind == AdAnswer::Kind::Yes;
    AdPolicyTimeline::Schedule(answer.latency, [network = network_, ok, cb = std::move(onComplete)] {
        // The state is looked up again at delivery instead of being captured, since a reset may
        // have cleared the map meanwhile. Both flags are set before the callback, which can
        // therefore already rely on them.
        state(network).initialized = ok;
        state(network).initFailed = !ok;
        AdPolicyTrace::Emit(network, std::nullopt, -1, ok ? "initialized" : "init-failed");
        if (cb) cb(FirstAdNetworkInitStatus{ok, ok ? "ready" : "adapter not ready"});
    });
}

bool FirstAdNetwork::initialized() const {
    return state(network_).initialized;
}

bool FirstAdNetwork::initFailed() const {
    return state(network_).initFailed;
}

// The application's listener does not call the user's function directly but schedules a report for
// the next frame. The flag owned by the listener entry tells that report whether it is still
// wanted.
int FirstAdNetwork::AddAppStateListener(std::function<void(FirstAdNetworkAppState)> listener) const {
    auto alive = std::make_shared<bool>(true);
    std::weak_ptr<bool> weak = alive;
    auto shared = std::make_shared<std::function<void(FirstAdNetworkAppState)>>(std::move(listener));
    int appId = Application::AddAppStateListener([network = network_, weak, shared](bool background) {
        AdPolicyTimeline::Schedule(0.0, [network, weak, shared, background] {
            auto a = weak.lock();
            // Covers a listener removed between the app-state change and the delivery: the flag is
            // then false or already gone.
            if (!a || !*a) return;
            AdPolicyTrace::Emit(network, std::nullopt, -1, background ? "background" : "foreground");
            if (*shared)
                (*shared)(background ? FirstAdNetworkAppState::Background : FirstAdNetworkAppState::Foreground);
        });
    });
    auto& s = state(network_);
    // Callers get this SDK's own id; the application's id is kept beside it for removal.
    int id = s.nextId++;
    s.listeners[id] = {appId, std::move(alive)};
    return id;
}

void FirstAdNetwork::RemoveAppStateListener(int id) const {
    auto& l = state(network_).listeners;
    auto it = l.find(id);
    if (it == l.end()) return;
    // Stops new reports first, then the flag stops those already scheduled. An unknown or already
    // removed id returns above.
    Application::RemoveAppStateListener(it->second.first);
    *it->second.second = false;
    l.erase(it);
}

void FirstAdNetwork::ExecuteOnMainThread(std::function<void()> fn) {
    MainThreadDispatcher::Enqueue(std::move(fn));
}

// An empty ad unit id is refused first, then a failed initialisation, and only then does the
// policy's answer count. A load before initialisation has finished is not refused here.
AdAnswer FirstAdNetwork::AnswerLoad(const std::string& adUnitId, AdFormat format, int tier,
                                    FirstAdNetworkAdError& error) const {
    AdAnswer answer = AdPolicy::Fill(network_, format, tier);
    if (adUnitId.empty()) {
        error = {FirstAdNetworkAdError::InvalidRequest, "invalid request: empty ad unit id"};
        return AdAnswer::No(0.0f);
    }
    if (initFailed()) {
        error = {FirstAdNetworkAdError::InternalError, "internal error: the SDK is not initialised"};
        return AdAnswer::No(0.0f);
    }
    // Filled in even when the answer is a fill, so callers must go by the answer's kind and not by
    // the error.
    error = {FirstAdNetworkAdError::NoFill, "no fill"};
    return answer;
}

bool FirstAdNetwork::IsTestAdUnit(std::string_view adUnitId) {
    return adUnitId.starts_with("ca-app-pub-3940256099942544/");
}
