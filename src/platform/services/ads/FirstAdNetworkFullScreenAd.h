// A full-screen ad object of the simulated first network (the base of interstitial and rewarded): one load,
// one show on the overlay, and its events raised on the main thread in later frames.
#pragma once

#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/FirstAdNetwork.h"
#include "platform/services/ads/FirstAdNetworkTypes.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

class FirstAdNetworkFullScreenAd {
public:
    virtual ~FirstAdNetworkFullScreenAd();
    FirstAdNetworkFullScreenAd(const FirstAdNetworkFullScreenAd&) = delete;
    FirstAdNetworkFullScreenAd& operator=(const FirstAdNetworkFullScreenAd&) = delete;

    // Events; set before LoadAd / Show.
    std::function<void()> OnAdLoaded;
    std::function<void(const FirstAdNetworkAdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const FirstAdNetworkAdError&)> OnAdFailedToShow;
    std::function<void()> OnAdClosed;

    // Starts a load; a load still under way is replaced.
    void LoadAd(const FirstAdNetworkAdRequest& request);
    // Loaded and not yet shown.
    bool IsLoaded() const { return loaded_ && !shown_; }
    // Shows the loaded ad; failure is reported through OnAdFailedToShow.
    void Show();

    FirstAdNetwork sdk() const { return sdk_; }
    const std::string& adUnitId() const { return adUnitId_; }
    AdFormat format() const { return format_; }
    int tier() const { return tier_; }

protected:
    // `tier` labels the mediation slot this object serves, for the policy and the trace (-1: none).
    FirstAdNetworkFullScreenAd(FirstAdNetwork sdk, AdFormat format, std::string adUnitId, int tier);
    // Called when the ad closes, before OnAdClosed.
    virtual void OnFinished(bool /*watchedToEnd*/) {}
    void Emit(const char* event, nlohmann::json extra = nullptr) const;
    void Later(std::function<void()> fn);

private:
    void FailToShow(int code, const char* message);

    FirstAdNetwork sdk_;
    AdFormat format_;
    std::string adUnitId_;
    int tier_;
    bool loaded_ = false;
    bool shown_ = false;
    AdPolicyTimeline::Id pendingLoad_ = 0;
    // Callbacks delivered after this object is gone see it expired and do nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
