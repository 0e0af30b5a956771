// What the hub asks of the ad layer above it: a screen event by the name of the hub's hook, and a rewarded video.
// Which switches of the monetization data a hook reads, and which banner and interstitial calls follow, is the
// ad layer's table; the hub hands over the data it holds.
#pragma once

struct MonetizationData;

enum class AdHook {
    FirstLoadingStart,
    MainMenuStart,
    InfoPanelAds,
    SettingPanelAds,
    ExitPanelAds,
    CharacterSelectionStart,
    LevelSelectionStart,
    LoadingStart,
    GamePlayStart,
    PauseBigBanner, // paused; resuming is GamePlayStart
    WatchVideoAds,  // the offer opened; closing it is GamePlayStart
    LevelCompleteAds,
    LevelFailAds,
    PlayBtnAd,
    LevelBtnAd,
    PauseBtnAd,
    LevelCompleteAd,
    LevelFailAd,
    HomeBtnAd,
    ExitBtnAd,
};

class AdRequests {
public:
    virtual ~AdRequests() = default;
    virtual void Hook(AdHook hook, const MonetizationData& data) = 0;
    virtual void ShowRewarded() = 0;
};
