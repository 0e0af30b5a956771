/*
 * Turns calls from the screens into requests to services that may not be there. Ad hooks go
 * through AskAds, which needs both the switches in MData and an installed ad service; analytics
 * calls and the rewarded video need only their own service, and without it they do nothing. When a
 * rewarded video has been earned, OnWatchVideoReward picks a route from the active scene's name
 * and reports a reward that nobody took. Awake sets up the shared instance and loads the display
 * settings.
 */
#include "state/GameManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "state/AdRequests.h"
#include "state/DisplaySettings.h"
#include "state/Port.h"
#include "state/Required.h"
#include "state/RewardRoutes.h"
#include "state/ScreenAnalytics.h"

namespace {
// The mediation manager and the analytics wrapper, or nullptr before they exist (requests are fire-and-forget).
AdRequests* Ads() {
    // Looked up anew at each call, because the object behind the port can go away: callers test
    // the pointer and use it at once instead of keeping it.
    return Port<AdRequests>::Get();
}
ScreenAnalytics* Analytics() {
    return Port<ScreenAnalytics>::Get();
}

// The screens that take a reward by the name of their scene; every other scene's goes to the gameplay panels.
struct RewardReceiver {
    // The scene name is both what the active scene is compared with and the route the reward is
    // delivered under. The handler name serves only the report when delivery fails.
    const char* scene;
    const char* handler;
};
constexpr RewardReceiver NamedReceivers[] = {
    {"MainMenu", "MainMenuHandler"}, {"Level", "LevelHandler"}, {"CharacterSelection", "CharacterSelection"}};
// The fallback's scene field is a route key that stands for all unlisted scenes, not the name of
// the active one.
constexpr RewardReceiver OtherReceiver = {RewardRoutes::OtherScenes, "UIManager"};
} // namespace

// The strings are separate from the methods they name: renaming a method does not change the name
// its operation is registered under.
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

// The result of the instance check is not used, so a later duplicate reads the display settings
// again as well. The setters save at once, so that reread finds the current choices.
void GameManager::Awake() {
    KeepSingleInstance(instance, *this);
    DisplaySettings::Load();
}

void GameManager::ChangeScene(const std::string& sceneName) {
    SceneManager::LoadScene(sceneName);
}

// Pausing slows time to 0.0001 instead of stopping it, so ten real seconds move scaled time on by
// about 0.001. Resuming sets 1 whatever the scale was before the pause.
void GameManager::isGamePaused(bool status) {
    Time::SetTimeScale(status ? PausedTimeScale : 1.0f);
}
// Every hook hands the switches over at the moment it runs, so remote values apply for the whole run.
void GameManager::AskAds(AdHook hook) {
    // Without the switches no hook is sent, even when an ad service is installed.
    if (!MData) return;
    if (auto* ads = Ads()) ads->Hook(hook, *MData);
}

void GameManager::FirstLoadingStart() {
    AskAds(AdHook::FirstLoadingStart);
}
void GameManager::MainMenuStart() {
    AskAds(AdHook::MainMenuStart);
}
void GameManager::InfoPanelAds() {
    AskAds(AdHook::InfoPanelAds);
}
void GameManager::SettingPanelAds() {
    AskAds(AdHook::SettingPanelAds);
}
void GameManager::ExitPanelAds() {
    AskAds(AdHook::ExitPanelAds);
}
void GameManager::CharacterSelectionStart() {
    AskAds(AdHook::CharacterSelectionStart);
}
void GameManager::LevelSelectionStart() {
    AskAds(AdHook::LevelSelectionStart);
}
void GameManager::LoadingStart() {
    AskAds(AdHook::LoadingStart);
}
void GameManager::GamePlayStart() {
    AskAds(AdHook::GamePlayStart);
}

// Leaving the pause sends the same hook as the start of play, so whatever answers GamePlayStart
// also runs on each resume.
void GameManager::PauseBigBanner(bool status) {
    AskAds(status ? AdHook::PauseBigBanner : AdHook::GamePlayStart);
}

// False ends the offer the way a resume does, with the GamePlayStart hook.
void GameManager::WatchVideoAds(bool status) {
    AskAds(status ? AdHook::WatchVideoAds : AdHook::GamePlayStart);
}

void GameManager::LevelCompleteAds() {
    AskAds(AdHook::LevelCompleteAds);
}
void GameManager::LevelFailAds() {
    AskAds(AdHook::LevelFailAds);
}
void GameManager::PlayBtnAd() {
    AskAds(AdHook::PlayBtnAd);
}
void GameManager::LevelBtnAd() {
    AskAds(AdHook::LevelBtnAd);
}
void GameManager::PauseBtnAd() {
    AskAds(AdHook::PauseBtnAd);
}
void GameManager::LevelCompleteAd() {
    AskAds(AdHook::LevelCompleteAd);
}
void GameManager::LevelFailAd() {
    AskAds(AdHook::LevelFailAd);
}
void GameManager::HomeBtnAd() {
    AskAds(AdHook::HomeBtnAd);
}
void GameManager::ExitBtnAd() {
    AskAds(AdHook::ExitBtnAd);
}

// Does not go through AskAds, so it works without MData and passes no switches to the service.
void GameManager::RewardedAd() {
    if (auto* m = Ads()) m->ShowRewarded();
}

// Nothing here remembers what was sent: each call is passed on while the service exists, so
// repeats are not filtered at this level.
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

void GameManager::OnWatchVideoReward() {
    const std::string& scene = SceneManager::GetActiveScene().name;
    if (Trace::enabled()) Trace::Emit("reward", {{"scene", scene}});
    // Starts from the fallback, and a listed scene replaces it; the listed names differ, so at
    // most one matches. In "Level" the reward goes out under "Level", and a failed delivery names
    // "LevelHandler"; an unlisted scene uses the OtherScenes route and "UIManager".
    const RewardReceiver* receiver = &OtherReceiver;
    for (const RewardReceiver& named : NamedReceivers)
        if (scene == named.scene) receiver = &named;
    // The player watched the whole video: a reward that no screen takes is lost to them.
    if (!RewardRoutes::Deliver(receiver->scene)) ReportMissing(receiver->handler, "reward on " + scene);
}
