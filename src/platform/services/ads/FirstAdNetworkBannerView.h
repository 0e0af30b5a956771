// A banner view of the simulated first network: a custom size at a screen position, visible on the overlay
// while shown and loaded. A new view is shown (until hidden); its load answer comes in a later frame.
#pragma once

#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/FirstAdNetwork.h"
#include "platform/services/ads/FirstAdNetworkTypes.h"

#include <cstdint>
#include <functional>
#include <string>

class FirstAdNetworkBannerView {
public:
    // `format` (Banner or BigBanner) and `tier` label the mediation slot for the policy and the trace.
    FirstAdNetworkBannerView(FirstAdNetwork sdk, std::string adUnitId, FirstAdNetworkAdSize size, AdPosition position,
                             AdFormat format = AdFormat::Banner, int tier = -1);
    ~FirstAdNetworkBannerView();
    FirstAdNetworkBannerView(const FirstAdNetworkBannerView&) = delete;
    FirstAdNetworkBannerView& operator=(const FirstAdNetworkBannerView&) = delete;

    std::function<void()> OnAdLoaded;
    std::function<void(const FirstAdNetworkAdError&)> OnAdFailedToLoad;

    void LoadAd(const FirstAdNetworkAdRequest& request);
    void Show();
    void Hide();

    bool isShown() const { return shown_; }
    bool isLoaded() const { return loaded_; }
    AdPosition position() const { return position_; }
    FirstAdNetworkAdSize size() const { return size_; }
    const std::string& adUnitId() const { return adUnitId_; }
    uint64_t overlayId() const { return overlayId_; }

private:
    void Emit(const char* event, const std::string& error = {}) const;

    FirstAdNetwork sdk_;
    std::string adUnitId_;
    FirstAdNetworkAdSize size_;
    AdPosition position_;
    AdFormat format_;
    int tier_;
    bool shown_ = true;
    bool loaded_ = false;
    uint64_t overlayId_ = 0;
    AdPolicyTimeline::Id pendingLoad_ = 0;
};
