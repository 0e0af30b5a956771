// The first ad network's adapter: one price tier (interstitial, rewarded, banner, big banner) or, built with
// the one-id constructor, the app-open instance. Keeps its ready flags from the network's callbacks.
#pragma once

#include "monetization/AdsManager.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/FirstAdNetwork.h"
#include "platform/services/ads/FirstAdNetworkAppOpenAd.h"
#include "platform/services/ads/FirstAdNetworkBannerView.h"
#include "platform/services/ads/FirstAdNetworkInterstitialAd.h"
#include "platform/services/ads/FirstAdNetworkRewardedAd.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class AdmobMonetization : public AdsManager {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit AdmobMonetization(std::string AppOpenId);
    AdmobMonetization(std::string IntId, std::string RewId, std::string BanId, std::string BigBanId, int32_t BanW,
                      int32_t BanH, int32_t BigBanW, int32_t BigBanH, int32_t Number);
    ~AdmobMonetization() override;

    void LoadInterstitial() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    void LoadRewarded() override;
    bool IsRewardedLoaded() override;
    void ShowRewarded() override;
    void AssignBannerPosition(int32_t PositionIndex) override;
    // Where a position index puts the banner and the big banner (an index out of range: `fallback`).
    static AdPosition BannerPositionFor(int32_t PositionIndex, AdPosition fallback);
    static AdPosition BigBannerPositionFor(int32_t PositionIndex, AdPosition fallback);
    void LoadBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    void AssignBigBannerPosition(int32_t PositionIndex) override;
    void LoadBigBanner() override;
    void ShowBigBanner() override;
    void HideBigBanner() override;
    void AssignAppOpenOrientation(ScreenOrientation Orientation) override;
    void LoadAppOpen() override;
    void ShowAppOpen() override;

    std::string InterstitialAdID;
    std::string RewardedAdID;
    std::string BannerAdId;
    std::string BigBannerAdId;
    std::string AppOpenAdId;
    std::unique_ptr<FirstAdNetworkInterstitialAd> interstitialAd;
    bool InterstitialLoaded = false;
    std::unique_ptr<FirstAdNetworkRewardedAd> rewardedAd;
    bool RewardedLoaded = false;
    std::unique_ptr<FirstAdNetworkBannerView> bannerAd;
    std::unique_ptr<FirstAdNetworkBannerView> bigbannerAd;
    std::shared_ptr<FirstAdNetworkAppOpenAd> appopenAd;
    bool AppOpenShowingAd = false;
    std::optional<std::chrono::system_clock::time_point> AppOpenLoadTime;
    int32_t BannerWidth = 0;
    int32_t BannerHeight = 0;
    int32_t MyNumber = 0;
    int32_t BigBannerWidth = 0;
    int32_t BigBannerHeight = 0;
    AdPosition BannerAdPositions = AdPosition::BottomCenter;
    AdPosition BigBannerAdPositions = AdPosition::BottomCenter;
    std::optional<ScreenOrientation> AppOpenOrientation;

    // The current UTC time for the app-open expiry; the system clock unless a test sets another.
    void SetClock(Clock clock);

private:
    void HandleOnIntAdLoaded();
    void HandleOnIntAdFailedToLoad(const FirstAdNetworkAdError& error);
    void HandleOnIntAdClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const FirstAdNetworkAdError& error);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const FirstAdNetworkReward& reward);
    void HandleOnBannerAdLoaded();
    void HandleOnBannerAdFailedToLoad(const FirstAdNetworkAdError& error);
    void HandleOnBigBannerAdLoaded();
    void HandleOnBigBannerAdFailedToLoad(const FirstAdNetworkAdError& error);
    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const FirstAdNetworkAdError& error);
    void HandleAdDidPresentFullScreenContent();
    bool IsAppOpenAvailable() const;

    // The simulated SDK of the network this adapter serves.
    FirstAdNetwork sdk_;

    // One banner kind's view and what it is made from; the banner and the big banner are made alike.
    struct BannerSlot {
        std::unique_ptr<FirstAdNetworkBannerView>& view;
        const std::string& adId;
        FirstAdNetworkAdSize size;
        AdPosition position;
        AdFormat format;
        void (AdmobMonetization::*loaded)();
        void (AdmobMonetization::*failed)(const FirstAdNetworkAdError&);
    };
    // Makes the slot's view once, starts its load and hides it until asked to show.
    void LoadSlot(const BannerSlot& slot);

    // Work handed to a later frame checks this first: the adapter may be gone by then.
    template <class F> auto Guarded(F f) {
        return [life = std::weak_ptr<int>(life_), f = std::move(f)](auto&&... args) {
            if (life.lock()) f(std::forward<decltype(args)>(args)...);
        };
    }

    // The full-screen objects on screen, kept until they close (a load meanwhile makes a new object).
    std::unique_ptr<FirstAdNetworkInterstitialAd> shownInterstitial_;
    std::unique_ptr<FirstAdNetworkRewardedAd> shownRewarded_;
    bool appOpenShowPending_ = false;
    Clock clock_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
