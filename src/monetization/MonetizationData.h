// The one ad-settings asset: test mode, the four priority lists and the per-screen ad switches.
// Shared by reference; the remote configuration overwrites it at launch and nothing stores it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

struct MonetizationData {
    bool isTesting = true;

    // Priority Interstitial: the priority numbers of AdSources (0 second network, 1..6 the tiers
    // UltraHigh..SimpleLow).
    int32_t PI1 = 1;
    int32_t PI2 = 2;
    int32_t PI3 = 3;
    int32_t PI4 = 4;
    int32_t PI5 = 5;
    int32_t PI6 = 6;
    int32_t PI7 = 0;

    // Priority Banner (carried only; banner mediation prefers the lowest loaded tier).
    int32_t PB1 = 1;
    int32_t PB2 = 2;
    int32_t PB3 = 3;
    int32_t PB4 = 4;
    int32_t PB5 = 5;
    int32_t PB6 = 6;

    // Priority Rewarded.
    int32_t PR1 = 1;
    int32_t PR2 = 2;
    int32_t PR3 = 3;
    int32_t PR4 = 4;
    int32_t PR5 = 5;
    int32_t PR6 = 6;
    int32_t PR7 = 0;

    // Priority BigBanner (carried only).
    int32_t PBB1 = 1;
    int32_t PBB2 = 2;
    int32_t PBB3 = 3;
    int32_t PBB4 = 4;
    int32_t PBB5 = 5;
    int32_t PBB6 = 6;

    // Interstitial Checks.
    bool PlayBtnInt = true;
    bool LevelBtnInt = true;
    bool CompleteInt = true;
    bool FailInt = true;
    bool PauseBtnInt = false;
    bool HomeBtnInt = true;
    bool ExitBtnInt = false;

    // Banner Checks: the menus carry a banner; play and the end panels use the big banner instead.
    bool FirstSceneB = true;
    bool MainMenuB = true;
    bool SettingB = true;
    bool InfoB = true;
    bool ExitB = true;
    bool StoreB = false;
    bool LoadingB = true;
    bool LevelSelectionB = true;
    bool ModeSelectionB = false;
    bool CharacterSelectionB = true;
    bool GarageSelectionB = false;
    bool GamePlayB = false;
    bool PauseB = false;
    bool CompleteB = false;
    bool FailB = false;
    bool WatchVideoB = false;
    bool OtherSceneB = false;

    // Rewarded Check.
    bool RewardedVideo = true;
    // AppOpen Check.
    bool AppOpen = true;

    // Whole seconds of real time after an interstitial closes in which no other is asked for; 0 asks every time.
    int32_t InterstitialCooldown = 0;

    // BigBannerChecks.
    bool FirstSceneBB = false;
    bool SettingBB = false;
    bool InfoBB = false;
    bool ExitBB = false;
    bool StoreBB = false;
    bool LoadingBB = false;
    bool LevelSelectionBB = false;
    bool ModeSelectionBB = false;
    bool CharacterSelectionBB = false;
    bool GarageSelectionBB = false;
    bool PauseBB = true;
    bool CompleteBB = true;
    bool FailBB = true;
    bool WatchVideoBB = true;
    bool OtherSceneBB = false;

    // Every field under its own name (the headless snapshot).
    nlohmann::json ToJson() const;
};
