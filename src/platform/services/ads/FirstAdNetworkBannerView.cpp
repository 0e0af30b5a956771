/*
 * Keeps one overlay banner in step with a view object. The constructor registers the banner and
 * keeps its id, which loads, Show, Hide and the destructor then use to address it. Visibility and
 * load state are separate flags, so a view may be hidden or shown before, during or after a load.
 */
#include "platform/services/ads/FirstAdNetworkBannerView.h"

#include "platform/services/ads/AdPolicyTrace.h"
#include "platform/services/ads/FirstAdNetwork.h"

FirstAdNetworkBannerView::FirstAdNetworkBannerView(FirstAdNetwork sdk, std::string adUnitId, FirstAdNetworkAdSize size,
                                                   AdPosition position, AdFormat format, int tier)
    : sdk_(sdk), adUnitId_(std::move(adUnitId)), size_(size), position_(position), format_(format), tier_(tier) {
    AdOverlayBanner b;
    b.network = sdk_.network();
    b.format = format_;
    b.tier = tier_;
    b.position = position_;
    b.widthDp = size_.width;
    b.heightDp = size_.height;
    b.shown = shown_;
    b.test = FirstAdNetwork::IsTestAdUnit(adUnitId_);
    overlayId_ = AdOverlay::AddBanner(b);
    Emit("create");
}

FirstAdNetworkBannerView::~FirstAdNetworkBannerView() {
    // The scheduled answer holds a raw `this`, so it must not outlive the view.
    if (pendingLoad_) AdPolicyTimeline::Cancel(pendingLoad_);
    AdOverlay::RemoveBanner(overlayId_);
}

void FirstAdNetworkBannerView::Emit(const char* event, const std::string& error) const {
    AdPolicyTrace::Emit(sdk_.network(), format_, tier_, event,
                        error.empty() ? nlohmann::json(nullptr) : nlohmann::json{{"error", error}});
}

void FirstAdNetworkBannerView::LoadAd(const FirstAdNetworkAdRequest&) {
    if (pendingLoad_) AdPolicyTimeline::Cancel(pendingLoad_);
    pendingLoad_ = 0;
    Emit("load");
    FirstAdNetworkAdError error;
    AdAnswer answer = sdk_.AnswerLoad(adUnitId_, format_, tier_, error);
    // No answer will come: loaded_ and the overlay keep what an earlier load left, so a banner
    // already filled stays filled.
    if (answer.kind == AdAnswer::Kind::Never) return;
    const bool fill = answer.kind == AdAnswer::Kind::Yes;
    // Cancelled with the view, so `this` is alive whenever it runs; the callback comes last.
    pendingLoad_ = AdPolicyTimeline::Schedule(answer.latency, [this, fill, error] {
        // Cleared before the handlers run, so a handler that calls LoadAd again starts a new load
        // instead of cancelling the entry now running.
        pendingLoad_ = 0;
        // A failed reload also clears an earlier fill, here and on the overlay.
        loaded_ = fill;
        AdOverlay::SetBannerLoaded(overlayId_, fill);
        if (fill) {
            Emit("loaded");
            if (OnAdLoaded) OnAdLoaded();
        } else {
            Emit("load-failed", error.message);
            if (OnAdFailedToLoad) OnAdFailedToLoad(error);
        }
    });
}

void FirstAdNetworkBannerView::Show() {
    shown_ = true;
    AdOverlay::SetBannerShown(overlayId_, true);
    Emit("show");
}

void FirstAdNetworkBannerView::Hide() {
    shown_ = false;
    AdOverlay::SetBannerShown(overlayId_, false);
    Emit("hide");
}
