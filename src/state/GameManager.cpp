/*
 * Turns screen events into requests to the ad and analytics managers, and is the entry point for
 * scene changes, pausing and video rewards. Each ad hook but the rewarded one needs MData, reads
 * its switches there and passes them to a small local helper, which looks up the current manager
 * on the spot and drops the request if there is none. The hooks remember nothing, so the last one
 * called decides what is asked for. Rewards come back through OnWatchVideoReward, which picks the
 * receiver by scene name.
 */
#include "state/GameManager.h"

#include "analytics/GameAnalyticsManager.h"
#include "level/UIManager.h"
#include "menus/CharacterSelection.h"
#include "menus/LevelHandler.h"
#include "menus/MainMenuHandler.h"
#include "monetization/MonetizationData.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

using GameAnalyticsQuillmont::GameAnalyticsManager;
using QuillmontMonetization::MonetizationManager;

namespace {
// The mediation manager, or nullptr before it exists (requests are fire-and-forget).
MonetizationManager* Ads() {
    return MonetizationManager::instance.get();
}
GameAnalyticsManager* Analytics() {
    return GameAnalyticsManager::instance.get();
}

// A false switch is passed on and not skipped: that request is what tells the mediation manager
// that this screen wants no banner.
void Banner(bool show) {
    if (auto* m = Ads()) m->ShowBanner(show);
}
void BigBanner(bool show) {
    if (auto* m = Ads()) m->ShowBigBanner(show);
}
void HideBig() {
    if (auto* m = Ads()) m->HideBigBanner();
}
void Interstitial(bool show) {
    if (auto* m = Ads()) m->ShowInterstitial(show);
}
} // namespace

// Each string repeats the method's name as plain text that the compiler cannot check, so renaming
// a method means deciding whether its string changes too.
void GameManager::DeclareOperations(Operations<GameManager>& ops) {
    ops.Add("ChangeScene", &GameManager::ChangeScene);
    ops.Add("isGamePaused", &GameManager::isGamePaused);
    ops.Add("FirstLoadingStart", &GameManager::FirstLoadingStart);
    ops.Add("MainMenuStart", &GameManager::MainMenuStart);
    ops.Add("InfoPanelAds", &GameManager::InfoPanelAds);
    ops.Add("SettingPanelAds", &GameManager::SettingPanelAds);
    ops.Add("ExitPanelAds", &GameManager::ExitPanelAds);
    ops.Add("CharacterSelectionStart", &GameManager::CharacterSelectionStart);
    ops.Add("LevelSelectionStart", &GameManager::LevelSelectionStart);
    ops.Add("LoadingStart", &GameManager::LoadingStart);
    ops.Add("GamePlayStart", &GameManager::GamePlayStart);
    ops.Add("PauseBigBanner", &GameManager::PauseBigBanner);
    ops.Add("WatchVideoAds", &GameManager::WatchVideoAds);
    ops.Add("LevelCompleteAds", &GameManager::LevelCompleteAds);
    ops.Add("LevelFailAds", &GameManager::LevelFailAds);
    ops.Add("PlayBtnAd", &GameManager::PlayBtnAd);
    ops.Add("LevelBtnAd", &GameManager::LevelBtnAd);
    ops.Add("PauseBtnAd", &GameManager::PauseBtnAd);
    ops.Add("LevelCompleteAd", &GameManager::LevelCompleteAd);
    ops.Add("LevelFailAd", &GameManager::LevelFailAd);
    ops.Add("HomeBtnAd", &GameManager::HomeBtnAd);
    ops.Add("ExitBtnAd", &GameManager::ExitBtnAd);
    ops.Add("RewardedAd", &GameManager::RewardedAd);
    ops.Add("FirstLoadingGA", &GameManager::FirstLoadingGA);
    ops.Add("MainMenuGA", &GameManager::MainMenuGA);
    ops.Add("CharacterSelectionGA", &GameManager::CharacterSelectionGA);
    ops.Add("LevelSelectionGA", &GameManager::LevelSelectionGA);
    ops.Add("GamePlayGA", &GameManager::GamePlayGA);
    ops.Add("LevelCompleteGA", &GameManager::LevelCompleteGA);
    ops.Add("LevelFailGA", &GameManager::LevelFailGA);
    ops.Add("OnWatchVideoReward", &GameManager::OnWatchVideoReward);
}

void GameManager::Awake() {
    // The result is ignored: unlike PersistentDataManager, this class overrides no later lifecycle
    // method whose work a duplicate would have to skip.
    KeepSingleInstance(instance, *this);
}

void GameManager::ChangeScene(const std::string& sceneName) {
    SceneManager::LoadScene(sceneName);
}

void GameManager::isGamePaused(bool status) {
    // Paused time runs at a ten-thousandth of normal speed and does not stop: 10 real seconds
    // advance scaled time by 0.001 s. Resuming sets 1 and does not restore an earlier scale.
    Time::SetTimeScale(status ? PausedTimeScale : 1.0f);
}

// Every hook reads its switches at the moment it runs, so remote values apply for the whole run.
void GameManager::FirstLoadingStart() {
    // Without settings the hook leaves both banners as an earlier screen set them. The other
    // banner hooks open with the same guard.
    if (!MData) return;
    Banner(MData->FirstSceneB);
    BigBanner(MData->FirstSceneBB);
}

void GameManager::MainMenuStart() {
    if (!MData) return;
    Banner(MData->MainMenuB);
    // No switch is read for the big banner here: one left over from a panel or a loading screen is
    // hidden outright.
    HideBig();
}

void GameManager::InfoPanelAds() {
    if (!MData) return;
    Banner(MData->InfoB);
    BigBanner(MData->InfoBB);
}

void GameManager::SettingPanelAds() {
    if (!MData) return;
    Banner(MData->SettingB);
    BigBanner(MData->SettingBB);
}

void GameManager::ExitPanelAds() {
    if (!MData) return;
    Banner(MData->ExitB);
    BigBanner(MData->ExitBB);
}

void GameManager::CharacterSelectionStart() {
    if (!MData) return;
    Banner(MData->CharacterSelectionB);
    HideBig();
}

void GameManager::LevelSelectionStart() {
    if (!MData) return;
    HideBig();
    Banner(MData->LevelSelectionB);
}

void GameManager::LoadingStart() {
    if (!MData) return;
    BigBanner(MData->LoadingBB);
    Banner(MData->LoadingB);
}

void GameManager::GamePlayStart() {
    if (!MData) return;
    // This hook is also the way back from a pause or a video offer, so a big banner shown there
    // has to go here.
    HideBig();
    Banner(MData->GamePlayB);
}

void GameManager::PauseBigBanner(bool status) {
    if (!MData) return;
    // Closing the pause runs the gameplay hook, which reads the switches again, so nothing has to
    // be remembered about what showed before.
    if (status) {
        Banner(MData->PauseB);
        BigBanner(MData->PauseBB);
    } else {
        GamePlayStart();
    }
}

void GameManager::WatchVideoAds(bool status) {
    if (!MData) return;
    if (status) {
        Banner(MData->WatchVideoB);
        BigBanner(MData->WatchVideoBB);
    } else {
        GamePlayStart();
    }
}

void GameManager::LevelCompleteAds() {
    if (!MData) return;
    Banner(MData->CompleteB);
    BigBanner(MData->CompleteBB);
}

void GameManager::LevelFailAds() {
    if (!MData) return;
    Banner(MData->FailB);
    BigBanner(MData->FailBB);
}

void GameManager::PlayBtnAd() {
    if (MData) Interstitial(MData->PlayBtnInt);
}
void GameManager::LevelBtnAd() {
    if (MData) Interstitial(MData->LevelBtnInt);
}
void GameManager::PauseBtnAd() {
    if (MData) Interstitial(MData->PauseBtnInt);
}
// Asks for an interstitial, while LevelCompleteAds, one letter longer, sets the banners.
// LevelFailAd and LevelFailAds differ in the same way.
void GameManager::LevelCompleteAd() {
    if (MData) Interstitial(MData->CompleteInt);
}
void GameManager::LevelFailAd() {
    if (MData) Interstitial(MData->FailInt);
}
void GameManager::HomeBtnAd() {
    if (MData) Interstitial(MData->HomeBtnInt);
}
void GameManager::ExitBtnAd() {
    if (MData) Interstitial(MData->ExitBtnInt);
}

void GameManager::RewardedAd() {
    // No settings are read here, so a rewarded video is requested even when MData is null.
    if (auto* m = Ads()) m->ShowRewarded();
}

void GameManager::FirstLoadingGA() {
    if (auto* a = Analytics()) a->GA_FirstLoading();
}
void GameManager::MainMenuGA() {
    if (auto* a = Analytics()) a->GA_MainMenu();
}
void GameManager::CharacterSelectionGA() {
    if (auto* a = Analytics()) a->GA_CharacterSelection();
}
void GameManager::LevelSelectionGA() {
    if (auto* a = Analytics()) a->GA_LevelSelection();
}
void GameManager::GamePlayGA() {
    if (auto* a = Analytics()) a->GA_GamePlayStart();
}
void GameManager::LevelCompleteGA() {
    if (auto* a = Analytics()) a->GA_LevelComplete();
}
void GameManager::LevelFailGA() {
    if (auto* a = Analytics()) a->GA_LevelFail();
}

// The active scene is read when the reward arrives, not when the video was requested. Scenes other
// than the three named ones fall to UIManager; if the chosen handler has no instance, no handler
// is told.
void GameManager::OnWatchVideoReward() {
    const std::string& scene = SceneManager::GetActiveScene().name;
    if (Trace::enabled()) Trace::Emit("reward", {{"scene", scene}});
    if (scene == "MainMenu") {
        if (MainMenuHandler::instance) MainMenuHandler::instance->OnReward();
    } else if (scene == "Level") {
        if (LevelHandler::instance) LevelHandler::instance->OnWatchVideoReward();
    } else if (scene == "CharacterSelection") {
        if (CharacterSelection::instance) CharacterSelection::instance->OnReward();
    } else {
        if (UIManager::instance) UIManager::instance->OnWatchVideoSuccessful();
    }
}
