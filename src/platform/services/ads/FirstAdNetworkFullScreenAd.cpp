/*
 * Carries the load and show cycle shared by the interstitial and rewarded ads. LoadAd gets an
 * answer from the SDK handle and sets loaded_ when the timeline delivers it; Show needs that flag
 * and hands the ad to the overlay. Two guards protect against destruction: the pending load is
 * cancelled by the destructor, while the other callbacks test the life_ token before touching the
 * object.
 */
#include "platform/services/ads/FirstAdNetworkFullScreenAd.h"

#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicyTrace.h"
#include "platform/services/ads/FirstAdNetwork.h"

FirstAdNetworkFullScreenAd::FirstAdNetworkFullScreenAd(FirstAdNetwork sdk, AdFormat format, std::string adUnitId,
                                                       int tier)
    : sdk_(sdk), format_(format), adUnitId_(std::move(adUnitId)), tier_(tier) {}

FirstAdNetworkFullScreenAd::~FirstAdNetworkFullScreenAd() {
    if (pendingLoad_) AdPolicyTimeline::Cancel(pendingLoad_);
}

void FirstAdNetworkFullScreenAd::Emit(const char* event, nlohmann::json extra) const {
    AdPolicyTrace::Emit(sdk_.network(), format_, tier_, event, std::move(extra));
}

// Callers pass functions that hold a raw `this`. The token is tested just before fn runs, so fn is
// skipped if the object went away in between.
void FirstAdNetworkFullScreenAd::Later(std::function<void()> fn) {
    std::weak_ptr<int> life = life_;
    AdPolicyTimeline::Schedule(0.0, [life, fn = std::move(fn)] {
        if (life.lock()) fn();
    });
}

void FirstAdNetworkFullScreenAd::LoadAd(const FirstAdNetworkAdRequest&) {
    if (pendingLoad_) AdPolicyTimeline::Cancel(pendingLoad_);
    pendingLoad_ = 0;
    Emit("load");
    FirstAdNetworkAdError error;
    AdAnswer answer = sdk_.AnswerLoad(adUnitId_, format_, tier_, error);
    if (answer.kind == AdAnswer::Kind::Never) return;
    const bool fill = answer.kind == AdAnswer::Kind::Yes;
    // The timeline entry is cancelled with this object, so `this` is alive whenever it runs.
    pendingLoad_ = AdPolicyTimeline::Schedule(answer.latency, [this, fill, error] {
        pendingLoad_ = 0;
        loaded_ = fill;
        if (fill) {
            Emit("loaded");
            if (OnAdLoaded) OnAdLoaded();
        } else {
            Emit("load-failed", {{"error", error.message}});
            if (OnAdFailedToLoad) OnAdFailedToLoad(error);
        }
    });
}

void FirstAdNetworkFullScreenAd::FailToShow(int code, const char* message) {
    Emit("present-failed", {{"error", message}});
    FirstAdNetworkAdError error{code, message};
    Later([this, error] {
        if (OnAdFailedToShow) OnAdFailedToShow(error);
    });
}

void FirstAdNetworkFullScreenAd::Show() {
    Emit("show");
    // Tested before loaded_, which stays true after a show; a second Show therefore reports
    // AlreadyShown rather than NotReady. Nothing resets shown_, so another show needs a new
    // object, even after a new load.
    if (shown_) return FailToShow(FirstAdNetworkAdError::AlreadyShown, "the ad was already shown");
    if (!loaded_) return FailToShow(FirstAdNetworkAdError::NotReady, "the ad is not loaded");
    AdOverlayFullScreen ad;
    ad.network = sdk_.network();
    ad.format = format_;
    ad.tier = tier_;
    ad.test = FirstAdNetwork::IsTestAdUnit(adUnitId_);
    ad.duration = AdPolicy::FullScreenDuration(format_);
    std::weak_ptr<int> life = life_;
    bool began = AdOverlay::BeginFullScreen(
        ad,
        [this, life](bool watchedToEnd) {
            if (!life.lock()) return;
            OnFinished(watchedToEnd);
            // OnFinished may run caller code that destroys this ad, so the token is tested again
            // before the members are used for the closed event.
            if (!life.lock()) return;
            Emit("closed", {{"watchedToEnd", watchedToEnd}});
            if (OnAdClosed) OnAdClosed();
        },
        life);
    if (!began) return FailToShow(FirstAdNetworkAdError::AnotherAdShowing, "another full-screen ad is showing");
    // A refused ad keeps shown_ false and loaded_ true, so IsLoaded() still holds and Show can be
    // tried again.
    shown_ = true;
    Later([this] {
        Emit("presented");
        if (OnAdOpening) OnAdOpening();
    });
}
