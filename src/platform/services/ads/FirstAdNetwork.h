// The simulated first ad network's SDK entry: initialisation, app-state notifications and its main-thread
// dispatch. Its ad objects are FirstAdNetworkInterstitialAd, ...RewardedAd, ...BannerView and ...AppOpenAd.
#pragma once

#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/FirstAdNetworkTypes.h"

#include <functional>
#include <string_view>

class FirstAdNetwork {
public:
    // The completion runs on the main thread in a later frame, as the policy answers: ready (ok), not ready
    // (fail: every later load fails) or never.
    static void Initialize(std::function<void(const FirstAdNetworkInitStatus&)> onComplete);
    // The completion has come: ready, or (init failed) not ready.
    static bool initialized();
    static bool initFailed();

    // Foreground/background reports of the app, delivered in the next frame. Returns an id for removal.
    static int AddAppStateListener(std::function<void(FirstAdNetworkAppState)> listener);
    static void RemoveAppStateListener(int id);

    // Runs fn on the main thread in the frame's dispatch step (work queued from there waits a frame).
    static void ExecuteOnMainThread(std::function<void()> fn);

    // How the network answers a load of one ad: the policy's answer for the format and tier, asked first in any
    // case, then a refusal at once for an empty ad unit id or an SDK that failed to start. `error` is what the
    // load reports if it fails.
    static AdAnswer AnswerLoad(const std::string& adUnitId, AdFormat format, int tier, FirstAdNetworkAdError& error);

    // The network's public test ad units ("ca-app-pub-3940256099942544/...").
    static bool IsTestAdUnit(std::string_view adUnitId);

    // Engine-side reset (tests): forgets initialisation and listeners.
    static void Reset();
};
