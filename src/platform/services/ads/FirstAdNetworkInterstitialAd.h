// An interstitial of the simulated first network: created per ad unit, loaded once, shown once.
#pragma once

#include "platform/services/ads/FirstAdNetworkFullScreenAd.h"

class FirstAdNetworkInterstitialAd : public FirstAdNetworkFullScreenAd {
public:
    FirstAdNetworkInterstitialAd(FirstAdNetwork sdk, std::string adUnitId, int tier = -1)
        : FirstAdNetworkFullScreenAd(sdk, AdFormat::Interstitial, std::move(adUnitId), tier) {}
};
