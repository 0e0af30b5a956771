// The simulated SDK of the first network's shape: initialisation, app-state notifications and its main-thread
// dispatch, for the network its creator names. Its ad objects are FirstAdNetworkInterstitialAd, ...RewardedAd,
// ...BannerView and ...AppOpenAd, each made for one such network.
#pragma once

#include "platform/services/ads/AdNetwork.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/FirstAdNetworkTypes.h"

#include <functional>
#include <string_view>

class FirstAdNetwork {
public:
    // A handle: the state is the ad services', per network (AdServices::Reset forgets it).
    explicit FirstAdNetwork(AdNetwork network) : network_(network) {}
    AdNetwork network() const { return network_; }

    // The completion runs on the main thread in a later frame, as the policy answers: ready (ok), not ready
    // (fail: every later load fails) or never.
    void Initialize(std::function<void(const FirstAdNetworkInitStatus&)> onComplete) const;
    // The completion has come: ready, or (init failed) not ready.
    bool initialized() const;
    bool initFailed() const;

    // Foreground/background reports of the app, delivered in the next frame. Returns an id for removal.
    int AddAppStateListener(std::function<void(FirstAdNetworkAppState)> listener) const;
    void RemoveAppStateListener(int id) const;

    // Runs fn on the main thread in the frame's dispatch step (work queued from there waits a frame).
    static void ExecuteOnMainThread(std::function<void()> fn);

    // How the network answers a load of one ad: the policy's answer for the format and tier, asked first in any
    // case, then a refusal at once for an empty ad unit id or an SDK that failed to start. `error` is what the
    // load reports if it fails.
    AdAnswer AnswerLoad(const std::string& adUnitId, AdFormat format, int tier, FirstAdNetworkAdError& error) const;

    // The network's public test ad units ("ca-app-pub-3940256099942544/...").
    static bool IsTestAdUnit(std::string_view adUnitId);

private:
    AdNetwork network_;
};
