// An app-open ad of the simulated first network: loaded through the static Load (answer in a later frame),
// shown once on the overlay with its full-screen events.
#pragma once

#include "platform/services/ads/FirstAdNetwork.h"
#include "platform/services/ads/FirstAdNetworkTypes.h"

#include <functional>
#include <memory>
#include <string>

class FirstAdNetworkAppOpenAd : public std::enable_shared_from_this<FirstAdNetworkAppOpenAd> {
public:
    // Exactly one of ad and error is set.
    using LoadCallback =
        std::function<void(std::shared_ptr<FirstAdNetworkAppOpenAd> ad, const FirstAdNetworkAdError* error)>;
    static void Load(FirstAdNetwork sdk, const std::string& adUnitId, ScreenOrientation orientation,
                     const FirstAdNetworkAdRequest& request, LoadCallback callback);

    FirstAdNetworkAppOpenAd(FirstAdNetwork sdk, std::string adUnitId, ScreenOrientation orientation);
    FirstAdNetworkAppOpenAd(const FirstAdNetworkAppOpenAd&) = delete;
    FirstAdNetworkAppOpenAd& operator=(const FirstAdNetworkAppOpenAd&) = delete;

    std::function<void()> OnAdDidDismissFullScreenContent;
    std::function<void(const FirstAdNetworkAdError&)> OnAdFailedToPresentFullScreenContent;
    std::function<void()> OnAdDidPresentFullScreenContent;

    void Show();

    const std::string& adUnitId() const { return adUnitId_; }
    ScreenOrientation orientation() const { return orientation_; }

private:
    void FailToPresent(int code, const char* message);

    FirstAdNetwork sdk_;
    std::string adUnitId_;
    ScreenOrientation orientation_;
    bool shown_ = false;
};
