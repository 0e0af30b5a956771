/*
 * Loads and shows app-open ads by asking the SDK handle for an answer and letting the policy
 * timeline deliver it. A filled load creates the ad object only when the answer arrives, so no ad
 * exists while a load is under way. Show hands the ad to the overlay and raises its events through
 * weak pointers, so the ad must be owned by a shared_ptr for its handlers to run. Each step is
 * also written to the policy trace.
 */
#include "platform/services/ads/FirstAdNetworkAppOpenAd.h"

#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/AdPolicyTrace.h"
#include "platform/services/ads/FirstAdNetwork.h"

namespace {
void Emit(FirstAdNetwork sdk, const char* event, nlohmann::json extra = nullptr) {
    AdPolicyTrace::Emit(sdk.network(), AdFormat::AppOpen, -1, event, std::move(extra));
}
} // namespace

void FirstAdNetworkAppOpenAd::Load(FirstAdNetwork sdk, const std::string& adUnitId, ScreenOrientation orientation,
                                   const FirstAdNetworkAdRequest&, LoadCallback callback) {
    Emit(sdk, "load");
    FirstAdNetworkAdError error;
    AdAnswer answer = sdk.AnswerLoad(adUnitId, AdFormat::AppOpen, -1, error);
    // With this answer nothing is scheduled: the callback is dropped without being called, so a
    // caller can't count on a report.
    if (answer.kind == AdAnswer::Kind::Never) return;
    const bool fill = answer.kind == AdAnswer::Kind::Yes;
    // The captures are copies because Load has returned by the time this runs. The error pointer
    // given to the callback refers to the copy held here, so it must not be kept after the call.
    AdPolicyTimeline::Schedule(answer.latency, [=, cb = std::move(callback)] {
        if (fill) {
            Emit(sdk, "loaded");
            if (cb) cb(std::make_shared<FirstAdNetworkAppOpenAd>(sdk, adUnitId, orientation), nullptr);
        } else {
            Emit(sdk, "load-failed", {{"error", error.message}});
            if (cb) cb(nullptr, &error);
        }
    });
}

FirstAdNetworkAppOpenAd::FirstAdNetworkAppOpenAd(FirstAdNetwork sdk, std::string adUnitId,
                                                 ScreenOrientation orientation)
    : sdk_(sdk), adUnitId_(std::move(adUnitId)), orientation_(orientation) {}

void FirstAdNetworkAppOpenAd::FailToPresent(int code, const char* message) {
    Emit(sdk_, "present-failed", {{"error", message}});
    std::weak_ptr<FirstAdNetworkAppOpenAd> weak = weak_from_this();
    FirstAdNetworkAdError error{code, message};
    AdPolicyTimeline::Schedule(0.0, [weak, error] {
        if (auto self = weak.lock(); self && self->OnAdFailedToPresentFullScreenContent)
            self->OnAdFailedToPresentFullScreenContent(error);
    });
}

void FirstAdNetworkAppOpenAd::Show() {
    Emit(sdk_, "show");
    if (shown_) return FailToPresent(FirstAdNetworkAdError::AlreadyShown, "the ad was already shown");
    AdOverlayFullScreen ad;
    ad.network = sdk_.network();
    ad.format = AdFormat::AppOpen;
    ad.test = FirstAdNetwork::IsTestAdUnit(adUnitId_);
    ad.duration = AdPolicy::FullScreenDuration(AdFormat::AppOpen);
    std::weak_ptr<FirstAdNetworkAppOpenAd> weak = weak_from_this();
    // The handle is captured by copy so the trace entry needs no live ad; only the handler call
    // does.
    bool began = AdOverlay::BeginFullScreen(
        ad,
        [sdk = sdk_, weak](bool watchedToEnd) {
            Emit(sdk, "dismissed", {{"watchedToEnd", watchedToEnd}});
            if (auto self = weak.lock(); self && self->OnAdDidDismissFullScreenContent)
                self->OnAdDidDismissFullScreenContent();
        },
        weak);
    if (!began) return FailToPresent(FirstAdNetworkAdError::AnotherAdShowing, "another full-screen ad is showing");
    // Set only once the overlay has accepted the ad, so a refusal because another ad is showing
    // leaves this one free to be shown later.
    shown_ = true;
    AdPolicyTimeline::Schedule(0.0, [sdk = sdk_, weak] {
        Emit(sdk, "presented");
        if (auto self = weak.lock(); self && self->OnAdDidPresentFullScreenContent)
            self->OnAdDidPresentFullScreenContent();
    });
}
