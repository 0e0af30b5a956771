// An interstitial of the simulated first network: created per ad unit, loaded once, shown once.
#pragma once

#include "platform/services/ads/FirstAdNetworkFullScreenAd.h"

class FirstAdNetworkInterstitialAd : public FirstAdNetworkFullScreenAd {
public:
    explicit FirstAdNetworkInterstitialAd(std::string adUnitId, int tier = -1)
        : FirstAdNetworkFullScreenAd(AdFormat::Interstitial, std::move(adUnitId), tier) {}
};
