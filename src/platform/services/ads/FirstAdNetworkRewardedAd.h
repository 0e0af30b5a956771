// A rewarded video of the simulated first network: as the interstitial, plus the user-earned-reward event,
// raised when the video was watched to the end (before the closed event).
#pragma once

#include "platform/services/ads/FirstAdNetworkFullScreenAd.h"

class FirstAdNetworkRewardedAd : public FirstAdNetworkFullScreenAd {
public:
    FirstAdNetworkRewardedAd(FirstAdNetwork sdk, std::string adUnitId, int tier = -1)
        : FirstAdNetworkFullScreenAd(sdk, AdFormat::Rewarded, std::move(adUnitId), tier) {}

    std::function<void(const FirstAdNetworkReward&)> OnUserEarnedReward;

protected:
    void OnFinished(bool watchedToEnd) override;
};
