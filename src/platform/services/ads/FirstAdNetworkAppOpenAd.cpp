/*
 * Loads and shows app-open ads, tracing the steps on the way. The static Load gets its answer from
 * FirstAdNetwork and creates an ad object only on a fill, so holding one already means it is
 * loaded. Show offers that object to the overlay and accepts one successful presentation. The
 * deferred events hold a weak pointer, so an ad released in the meantime raises none.
 */
#include "platform/services/ads/FirstAdNetworkAppOpenAd.h"

#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/AdPolicyTrace.h"
#include "platform/services/ads/FirstAdNetwork.h"

namespace {
void Emit(const char* event, nlohmann::json extra = nullptr) {
    AdPolicyTrace::Emit(AdNetwork::First, AdFormat::AppOpen, -1, event, std::move(extra));
}
} // namespace

void FirstAdNetworkAppOpenAd::Load(const std::string& adUnitId, ScreenOrientation orientation,
                                   const FirstAdNetworkAdRequest&, LoadCallback callback) {
    Emit("load");
    FirstAdNetworkAdError error;
    AdAnswer answer = FirstAdNetwork::AnswerLoad(adUnitId, AdFormat::AppOpen, -1, error);
    if (answer.kind == AdAnswer::Kind::Never) return;
    const bool fill = answer.kind == AdAnswer::Kind::Yes;
    // The entry's id is not kept, so a load cannot be withdrawn: two calls give two independent
    // answers, each with its own callback.
    AdPolicyTimeline::Schedule(answer.latency, [=, cb = std::move(callback)] {
        if (fill) {
            Emit("loaded");
            if (cb) cb(std::make_shared<FirstAdNetworkAppOpenAd>(adUnitId, orientation), nullptr);
        } else {
            Emit("load-failed", {{"error", error.message}});
            // The pointer refers to the copy inside this entry, so the callback must copy the
            // error if it needs it later.
            if (cb) cb(nullptr, &error);
        }
    });
}

FirstAdNetworkAppOpenAd::FirstAdNetworkAppOpenAd(std::string adUnitId, ScreenOrientation orientation)
    : adUnitId_(std::move(adUnitId)), orientation_(orientation) {}

void FirstAdNetworkAppOpenAd::FailToPresent(int code, const char* message) {
    Emit("present-failed", {{"error", message}});
    // This works only for an ad owned by a shared_ptr, as Load creates it. For any other ad the
    // pointer is empty and the event is silently dropped.
    std::weak_ptr<FirstAdNetworkAppOpenAd> weak = weak_from_this();
    FirstAdNetworkAdError error{code, message};
    AdPolicyTimeline::Schedule(0.0, [weak, error] {
        if (auto self = weak.lock(); self && self->OnAdFailedToPresentFullScreenContent)
            self->OnAdFailedToPresentFullScreenContent(error);
    });
}

void FirstAdNetworkAppOpenAd::Show() {
    Emit("show");
    if (shown_) return FailToPresent(FirstAdNetworkAdError::AlreadyShown, "the ad was already shown");
    AdOverlayFullScreen ad;
    ad.network = AdNetwork::First;
    ad.format = AdFormat::AppOpen;
    ad.test = FirstAdNetwork::IsTestAdUnit(adUnitId_);
    ad.duration = AdPolicy::FullScreenDuration(AdFormat::AppOpen);
    std::weak_ptr<FirstAdNetworkAppOpenAd> weak = weak_from_this();
    bool began = AdOverlay::BeginFullScreen(
        ad,
        [weak](bool watchedToEnd) {
            // Traced even when the ad object is gone; only the event needs the live object.
            Emit("dismissed", {{"watchedToEnd", watchedToEnd}});
            if (auto self = weak.lock(); self && self->OnAdDidDismissFullScreenContent)
                self->OnAdDidDismissFullScreenContent();
        },
        weak);
    // A refusal leaves shown_ false, so the same ad can be shown once the other one has ended.
    if (!began) return FailToPresent(FirstAdNetworkAdError::AnotherAdShowing, "another full-screen ad is showing");
    shown_ = true;
    AdPolicyTimeline::Schedule(0.0, [weak] {
        Emit("presented");
        if (auto self = weak.lock(); self && self->OnAdDidPresentFullScreenContent)
            self->OnAdDidPresentFullScreenContent();
    });
}
