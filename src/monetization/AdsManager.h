// The ad-network adapter: the only surface through which the mediation manager drives a network.
// Every operation returns at once; load results arrive later through the network's callbacks.
#pragma once

#include "platform/services/ads/FirstAdNetworkTypes.h"

#include <cstdint>

class AdsManager {
public:
    virtual ~AdsManager() = default;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadRewarded() = 0;
    virtual bool IsRewardedLoaded() = 0;
    virtual void ShowRewarded() = 0;
    virtual void AssignBannerPosition(int32_t PositionIndex) = 0;
    virtual void LoadBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void AssignBigBannerPosition(int32_t PositionIndex) = 0;
    virtual void LoadBigBanner() = 0;
    virtual void ShowBigBanner() = 0;
    virtual void HideBigBanner() = 0;
    virtual void AssignAppOpenOrientation(ScreenOrientation Orientation) = 0;
    virtual void LoadAppOpen() = 0;
    virtual void ShowAppOpen() = 0;

protected:
    AdsManager() = default;
};
