// The second ad network's adapter: one interstitial and one rewarded placement; banner, big-banner and
// app-open operations are empty. It is also the listener of the network's reports.
#pragma once

#include "monetization/AdsManager.h"
#include "platform/services/ads/SecondAdNetwork.h"
#include "platform/services/ads/SecondAdNetworkInitializationListener.h"
#include "platform/services/ads/SecondAdNetworkLoadListener.h"
#include "platform/services/ads/SecondAdNetworkShowListener.h"

#include <string>

// Each SDK call is given this object as its listener, so the adapter has to stay at the same
// address while reports can still arrive. Readiness is kept here in plain fields without a lock,
// which the requests and the listener methods both write.
class UnityMonetization : public AdsManager,
                          public SecondAdNetworkInitializationListener,
                          public SecondAdNetworkLoadListener,
                          public SecondAdNetworkShowListener {
public:
    // Starts the network's initialisation with this adapter as the listener.
    UnityMonetization(const std::string& UnityId, std::string IntID, std::string RewID, bool isTesting);

    // Leaves the ready flag as it is; only a later report changes it, so loading while ready still
    // answers ready meanwhile.
    void LoadInterstitial() override;
    // Answers from the flag without asking the SDK, so it is as fresh as the last report handled.
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    void LoadRewarded() override;
    bool IsRewardedLoaded() override;
    void ShowRewarded() override;
    void AssignBannerPosition(int32_t) override {}
    void LoadBanner() override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void AssignBigBannerPosition(int32_t) override {}
    void LoadBigBanner() override {}
    void ShowBigBanner() override {}
    void HideBigBanner() override {}
    void AssignAppOpenOrientation(ScreenOrientation) override {}
    void LoadAppOpen() override {}
    void ShowAppOpen() override {}

    void OnInitializationComplete() override;
    void OnInitializationFailed(SecondAdNetworkInitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, SecondAdNetworkLoadError error,
                          const std::string& message) override;
    // Requests a new load for the named placement and gives no reward; an id that matches neither
    // placement is ignored.
    void OnShowFailure(const std::string& placementId, SecondAdNetworkShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, SecondAdNetworkShowCompletionState state) override;

    // Compared exactly with the id in each report to tell the placements apart. The interstitial
    // is tested first when flags are set, so equal ids would leave the rewarded flag unset.
    std::string InterstitialPlacementId;
    std::string RewardedPlacementId;
    // False until the first successful load is reported.
    bool isInterstitialReady = false;
    bool isRewardedReady = false;

private:
    // The simulated SDK of the network this adapter serves.
    SecondAdNetwork sdk_;
};
