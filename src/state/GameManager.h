// The hub every screen talks to: carries the chosen level and character across scenes, changes scenes,
// pauses through the time scale, turns screen events into ad and analytics requests and routes rewards.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "state/AdRequests.h"

#include <cstdint>
#include <string>

struct MonetizationData;

class GameManager : public Component {
    HM_COMPONENT(GameManager)

public:
    static inline Ref<GameManager> instance;

    MonetizationData* MData = nullptr;
    int32_t LevelSelected = 0;
    int32_t CharacterSelected = 0;

    static constexpr float PausedTimeScale = 0.0001f;

    void Awake() override;

    void ChangeScene(const std::string& sceneName);
    void isGamePaused(bool status);

    // Per-screen ad hooks.
    void FirstLoadingStart();
    void MainMenuStart();
    void InfoPanelAds();
    void SettingPanelAds();
    void ExitPanelAds();
    void CharacterSelectionStart();
    void LevelSelectionStart();
    void LoadingStart();
    void GamePlayStart();
    void PauseBigBanner(bool status);
    void WatchVideoAds(bool status);
    void LevelCompleteAds();
    void LevelFailAds();
    void PlayBtnAd();
    void LevelBtnAd();
    void PauseBtnAd();
    void LevelCompleteAd();
    void LevelFailAd();
    void HomeBtnAd();
    void ExitBtnAd();
    void RewardedAd();

    // Analytics hooks.
    void FirstLoadingGA();
    void MainMenuGA();
    void CharacterSelectionGA();
    void LevelSelectionGA();
    void GamePlayGA();
    void LevelCompleteGA();
    void LevelFailGA();

    // A rewarded video was earned: handed to the handler of the active scene.
    void OnWatchVideoReward();

    static void DeclareOperations(Operations<GameManager>& ops);

private:
    void AskAds(AdHook hook);
};
