#include "menus/FirstLoadingHandler.h"

#include "platform/core/Tween.h"
#include "state/DisplaySettings.h"
#include "state/GameManager.h"
#include "state/Required.h"

// Start passes two of these names to Invoke as strings, so a renaming must be made in both places.
void FirstLoadingHandler::DeclareOperations(Operations<FirstLoadingHandler>& ops) {
    ops.Add("LoadScene", &FirstLoadingHandler::LoadScene);
    ops.Add("WaitForDataFetchFromPlayerPrefs", &FirstLoadingHandler::WaitForDataFetchFromPlayerPrefs);
    ops.Add("ShowNecessaryAds", &FirstLoadingHandler::ShowNecessaryAds);
}

// The scene lives ten seconds whatever covers it (an app-open ad holds play time), so its steps and the bar's fill
// count unscaled time.
void FirstLoadingHandler::Start() {
    StartCoroutine(AfterUnscaled(1.0f, "WaitForDataFetchFromPlayerPrefs"));
    StartCoroutine(AfterUnscaled(3.0f, "ShowNecessaryAds"));
    if (!DisplaySettings::ReducedMotion()) Tweens::ScaleTo(*Logo, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    LoadScene();
}

Routine FirstLoadingHandler::AfterUnscaled(float seconds, std::string operation) {
    co_await WaitForSecondsRealtime{seconds};
    CallOperation(operation);
}

void FirstLoadingHandler::LoadScene() {
    TweenSliderValue(*loadingbar, 100.0f, 10.0f).SetEase(Ease::OutQuad).SetUnscaled().OnComplete([] {
        if (auto* gm = Required<GameManager>("FirstLoadingHandler::LoadScene")) gm->ChangeScene("MainMenu");
    });
}

void FirstLoadingHandler::WaitForDataFetchFromPlayerPrefs() {
    // Waited one second so the persistent data manager has loaded the stored record first.
    if (!Gdata || !Gdata->FirstTime) return;
    Gdata->LevelCompleted = 0;
    Gdata->Coins = 0;
    Gdata->TotalScores = 0;
    // Entries 0 to 2 are written next, so at least three must exist; a longer list keeps its
    // entries from 3 on.
    if (Gdata->CharacterUnlocked.size() < 3) Gdata->CharacterUnlocked.resize(3, false);
    Gdata->CharacterUnlocked[0] = true;
    Gdata->CharacterUnlocked[1] = false;
    Gdata->CharacterUnlocked[2] = false;
    Gdata->RemoveAds = false;
    Gdata->FirstTime = false;
}

void FirstLoadingHandler::ShowNecessaryAds() {
    if (!GameManager::instance) return;
    GameManager::instance->FirstLoadingGA();
    GameManager::instance->FirstLoadingStart();
}
