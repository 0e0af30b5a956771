/*
 * Keeps the first network's process-wide start state and decides how its ad objects' loads are
 * answered. Initialize asks the policy and schedules a timeline entry that sets the two result
 * flags; AnswerLoad reads the failure flag, so a failed start refuses later loads. App-state
 * changes travel from the application's listener through the timeline to the caller's function,
 * guarded by a flag that the shared listener map owns.
 */
#include "platform/services/ads/FirstAdNetwork.h"

#include "platform/core/Application.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/AdPolicyTrace.h"

#include <map>
#include <memory>

namespace {

struct State {
    // Both flags stay false until an answer comes, which then sets exactly one of them.
    bool initialized = false;
    bool initFailed = false;
    // Our listener id -> the application's listener id; the liveness flag stops a delivery after removal.
    std::map<int, std::pair<int, std::shared_ptr<bool>>> listeners;
    int nextId = 1;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void FirstAdNetwork::Initialize(std::function<void(const FirstAdNetworkInitStatus&)> onComplete) {
    AdPolicyTimeline::Install();
    AdPolicyTrace::Emit(AdNetwork::First, std::nullopt, -1, "initialize");
    AdAnswer answer = AdPolicy::Init(AdNetwork::First);
    // Nothing is scheduled, so the completion is dropped and the flags keep their values. Loads
    // are still answered by the policy then, because only a failed start refuses them.
    if (answer.kind == AdAnswer::Kind::Never) return;
    const bool ok = answer.kind == AdAnswer::Kind::Yes;
    AdPolicyTimeline::Schedule(answer.latency, [ok, cb = std::move(onComplete)] {
        // The flags are set before the callback, so a load started from inside it already sees the
        // result.
        state().initialized = ok;
        state().initFailed = !ok;
        AdPolicyTrace::Emit(AdNetwork::First, std::nullopt, -1, ok ? "initialized" : "init-failed");
        if (cb) cb(FirstAdNetworkInitStatus{ok, ok ? "ready" : "adapter not ready"});
    });
}

bool FirstAdNetwork::initialized() {
    return state().initialized;
}

bool FirstAdNetwork::initFailed() {
    return state().initFailed;
}

int FirstAdNetwork::AddAppStateListener(std::function<void(FirstAdNetworkAppState)> listener) {
    auto alive = std::make_shared<bool>(true);
    std::weak_ptr<bool> weak = alive;
    auto shared = std::make_shared<std::function<void(FirstAdNetworkAppState)>>(std::move(listener));
    int appId = Application::AddAppStateListener([weak, shared](bool background) {
        AdPolicyTimeline::Schedule(0.0, [weak, shared, background] {
            // A report queued before the removal can come due after it. The map holds the owning
            // reference to the flag, so once the entry is erased the lock yields null and the
            // report is dropped.
            auto a = weak.lock();
            if (!a || !*a) return;
            AdPolicyTrace::Emit(AdNetwork::First, std::nullopt, -1, background ? "background" : "foreground");
            if (*shared)
                (*shared)(background ? FirstAdNetworkAppState::Background : FirstAdNetworkAppState::Foreground);
        });
    });
    int id = state().nextId++;
    state().listeners[id] = {appId, std::move(alive)};
    return id;
}

void FirstAdNetwork::RemoveAppStateListener(int id) {
    auto& l = state().listeners;
    auto it = l.find(id);
    // An unknown or already removed id is ignored.
    if (it == l.end()) return;
    Application::RemoveAppStateListener(it->second.first);
    *it->second.second = false;
    l.erase(it);
}

void FirstAdNetwork::ExecuteOnMainThread(std::function<void()> fn) {
    MainThreadDispatcher::Enqueue(std::move(fn));
}

AdAnswer FirstAdNetwork::AnswerLoad(const std::string& adUnitId, AdFormat format, int tier,
                                    FirstAdNetworkAdError& error) {
    AdAnswer answer = AdPolicy::Fill(AdNetwork::First, format, tier);
    // An empty id is tested before the failed start, so it decides the error when both apply.
    // Either refusal also replaces a Never, which means the caller does get a failure.
    if (adUnitId.empty()) {
        error = {FirstAdNetworkAdError::InvalidRequest, "invalid request: empty ad unit id"};
        return AdAnswer::No(0.0f);
    }
    if (initFailed()) {
        error = {FirstAdNetworkAdError::InternalError, "internal error: the SDK is not initialised"};
        return AdAnswer::No(0.0f);
    }
    // Filled in for a Yes as well; it has meaning only when the returned answer is a No.
    error = {FirstAdNetworkAdError::NoFill, "no fill"};
    return answer;
}

bool FirstAdNetwork::IsTestAdUnit(std::string_view adUnitId) {
    return adUnitId.starts_with("ca-app-pub-3940256099942544/");
}

void FirstAdNetwork::Reset() {
    // The application's ids are known only through this map, so the listeners must be unregistered
    // before the state is replaced.
    for (auto& [id, entry] : state().listeners) {
        Application::RemoveAppStateListener(entry.first);
        *entry.second = false;
    }
    state() = State{};
}
