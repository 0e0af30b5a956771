/*
 * Moves the level between play and its panels, and turns button presses into scene changes, ad
 * requests and the level's end. Opening a panel shows and animates it and lets taps through again;
 * closing one gives the controls back and, for panels opened during play, blocks taps once more if
 * a bite is still running. The win and fail paths check each other before they start, and the
 * time-out offer checks both. Once a scene change is requested, the buttons that would ask for
 * another do nothing.
 */
#include "level/UIManager.h"

#include "actors/MouseController.h"
#include "level/CaptionBoard.h"
#include "level/FruitBehaviours.h"
#include "level/GamePlayHandler.h"
#include "level/TimeHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Tween.h"
#include "sound/AudioClipsSource.h"
#include "sound/SoundManager.h"
#include "state/DisplaySettings.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"
#include "state/Required.h"
#include "state/RewardRoutes.h"

namespace {
GameManager* Manager() {
    return GameManager::instance.get();
}

// No level follows level n: it is the scene's last, or there is no gameplay scene to know the levels of.
bool LastLevel(int n) {
    auto* gp = GamePlayHandler::instance.get();
    return !gp || gp->lastLevel(n);
}

// Takes a pointer to member rather than a clip, so the caller can name the sound before it is
// known that an AudioClipsSource exists. Without the source or the sound manager the effect is
// skipped silently.
void Effect(AudioClipPtr AudioClipsSource::*clip) {
    auto* clips = AudioClipsSource::Instance.get();
    if (!clips) return;
    if (auto* s = SingletonSounds<SoundManager>::instance().get()) s->PlayEffect(clips->*clip);
}

void Pause(bool status) {
    if (auto* gm = Required<GameManager>("UIManager pause")) gm->isGamePaused(status);
}

void Save() {
    if (auto* p = Required<PersistentDataManager>("UIManager save")) p->SaveGameData();
}
} // namespace

// Operations are found by these strings, not by the C++ names: renaming a method leaves its string
// as it was, and changing a string cuts off whatever asks for it.
void UIManager::DeclareOperations(Operations<UIManager>& ops) {
    ops.Add("InfoTextUpdate", &UIManager::InfoTextUpdate);
    ops.Add("CloseStartObjectivePanelBtn", &UIManager::CloseStartObjectivePanelBtn);
    ops.Add("OpenObjectivePanelGamePlayBtn", &UIManager::OpenObjectivePanelGamePlayBtn);
    ops.Add("CloseObjectivePanelGamePlayBtn", &UIManager::CloseObjectivePanelGamePlayBtn);
    ops.Add("PauseBtn", &UIManager::PauseBtn);
    ops.Add("ResumeBtn", &UIManager::ResumeBtn);
    ops.Add("MainMenuBtn", &UIManager::MainMenuBtn);
    ops.Add("RestartBtn", &UIManager::RestartBtn);
    ops.Add("NextBtn", &UIManager::NextBtn);
    ops.Add("OpenWatchVideoPanel", &UIManager::OpenWatchVideoPanel);
    ops.Add("CloseWatchVideoPanel", &UIManager::CloseWatchVideoPanel);
    ops.Add("WatchVideo", &UIManager::WatchVideo);
    ops.Add("OnWatchVideoSuccessful", &UIManager::OnWatchVideoSuccessful);
    ops.Add("NoThanks", &UIManager::NoThanks);
    ops.Add("GenericBtnClick", &UIManager::GenericBtnClick);
    ops.Add("OpenLevelComplete", &UIManager::OpenLevelComplete);
    ops.Add("OpenLevelFail", &UIManager::OpenLevelFail);
}

void UIManager::Awake() {
    ClaimInstance(instance, *this);
    RewardRoutes::Set(RewardRoutes::OtherScenes, &RewardRoutes::Through<UIManager, &UIManager::OnWatchVideoSuccessful>);
}

void UIManager::Start() {
    // With no current level the texts keep what they already hold, but the start panel below still
    // opens.
    if (auto* gp = GamePlayHandler::instance.get()) {
        if (Levels* level = gp->currentLevel()) {
            if (ObjectiveText) ObjectiveText->text = level->ObjectiveText;
            if (ObjectiveStartText) ObjectiveStartText->text = level->ObjectiveText;
            if (InfoText) InfoText->text = level->InfoText;
        }
    }
    if (ObjectivePanelStart) {
        ObjectivePanelStart->SetActive(true);
        AnimateOpen(*ObjectivePanelStart);
    }
}

// Already true while the closing sequence runs, before the complete panel is up, so a time-out or
// a failure in between cannot take the win away.
bool UIManager::LevelWon() const {
    if (completeShown_) return true;
    auto* gp = GamePlayHandler::instance.get();
    return gp && gp->closingStarted();
}

void UIManager::ShowControls(bool show) {
    if (MainPanel) MainPanel->SetEnabled(show);
    if (WayPointCanvas) WayPointCanvas->SetEnabled(show);
}

void UIManager::ReopenInput() {
    // A panel opened while the mouse was eating must still take taps.
    if (EventSystem) EventSystem->SetActive(true);
}

void UIManager::RestoreBiteBlock() {
    // A bite still running keeps the UI deaf to its end, as it was before the panel opened.
    auto* gp = GamePlayHandler::instance.get();
    if (!EventSystem || !gp || !gp->Player) return;
    for (auto* fruit : gp->Player->GetComponentsInChildren<FruitBehaviours>(true)) {
        if (fruit->eating()) {
            EventSystem->SetActive(false);
            return;
        }
    }
}

// A missing player or MouseController counts as not dead, so it does not hold back the time-out
// offer.
bool UIManager::MouseDead() const {
    auto* gp = GamePlayHandler::instance.get();
    auto* mouse = gp && gp->Player ? gp->Player->GetComponent<MouseController>() : nullptr;
    return mouse && mouse->Health <= 0;
}

// Scales the panel's first child, not the panel itself, so anything else in the panel keeps its
// size. The box grows from 0.8 to full size in a quarter of a second; with reduced motion it is
// set to full size at once.
void UIManager::AnimateOpen(GameObject& panel) {
    if (panel.childCount() == 0) return;
    GameObject& box = panel.GetChild(0);
    if (DisplaySettings::ReducedMotion()) {
        box.transform().localScale = Vector3(1.0f);
        return;
    }
    box.transform().localScale = Vector3(0.8f);
    // Unscaled: most panels pause the game as they open.
    Tweens::ScaleTo(box, 1.0f, 0.25f).SetUnscaled();
}

void UIManager::CloseObjectivePanelUnder() {
    if (ObjectivePanelGamePlay && ObjectivePanelGamePlay->activeSelf()) ObjectivePanelGamePlay->SetActive(false);
}

void UIManager::InfoTextUpdate(const std::string& newText) {
    if (InfoText) InfoText->text = newText;
}

// Dropping the listeners along with hiding the button keeps an old action from running beside the
// one added for its next use.
void UIManager::RemoveAllListnersEatBtn(Button& b) {
    b.gameObject().SetActive(false);
    b.onClick.RemoveAllListeners();
}

void UIManager::CloseStartObjectivePanelBtn() {
    if (ObjectivePanelStart) ObjectivePanelStart->SetActive(false);
    ShowControls(true);
    // If the clock's object was inactive until now, its time starts here, so reading the objective
    // costs none.
    if (auto* gp = GamePlayHandler::instance.get(); gp && gp->TimeHandler) gp->TimeHandler->SetActive(true);
}

void UIManager::OpenObjectivePanelGamePlayBtn() {
    if (ObjectivePanelGamePlay) {
        ObjectivePanelGamePlay->SetActive(true);
        AnimateOpen(*ObjectivePanelGamePlay);
    }
    ShowControls(false);
    ReopenInput();
}

void UIManager::CloseObjectivePanelGamePlayBtn() {
    Pause(false);
    if (ObjectivePanelGamePlay) ObjectivePanelGamePlay->SetActive(false);
    ShowControls(true);
    RestoreBiteBlock();
}

void UIManager::PauseBtn() {
    // A second press (key repeat, double tap) must not request a second pause interstitial.
    if (PausePanel && PausePanel->activeSelf()) return;
    if (PausePanel) {
        PausePanel->SetActive(true);
        AnimateOpen(*PausePanel);
    }
    ShowControls(false);
    ReopenInput();
    Pause(true);
    if (auto* gm = Manager()) {
        gm->PauseBigBanner(true);
        gm->PauseBtnAd();
    }
}

void UIManager::ResumeBtn() {
    Pause(false);
    if (PausePanel) PausePanel->SetActive(false);
    ShowControls(true);
    RestoreBiteBlock();
    if (auto* gm = Manager()) gm->PauseBigBanner(false);
}

void UIManager::LeaveScene(const std::string& sceneName) {
    // Set before the change is asked for and not cleared in these methods, so a second press on
    // any button that leaves the scene is refused.
    sceneChangeRequested_ = true;
    Pause(false);
    if (auto* gm = Required<GameManager>("UIManager::LeaveScene")) gm->ChangeScene(sceneName);
}

void UIManager::MainMenuBtn() {
    if (sceneChangeRequested_) return;
    LeaveScene("MainMenu");
    if (auto* gm = Manager()) gm->HomeBtnAd();
}

void UIManager::RestartBtn() {
    if (sceneChangeRequested_) return;
    LeaveScene("GamePlay");
}

void UIManager::NextBtn() {
    auto* gm = Manager();
    // There is no level after the last one.
    if (sceneChangeRequested_ || !gm || LastLevel(gm->LevelSelected)) return;
    // Restart and next load the same scene, so this number is what tells them apart and must be
    // raised before leaving. The guard above also keeps a double tap from raising it twice, say
    // from 3 to 5.
    gm->LevelSelected = gm->LevelSelected + 1;
    LeaveScene("GamePlay");
}

void UIManager::OpenWatchVideoPanel() {
    // A dead mouse's failed panel is on its way: a video bought now would buy nothing.
    if (LevelWon() || LevelLost() || MouseDead()) return;
    ShowControls(false);
    // The objective panel may be open when the time runs out; left active, it would still be there
    // under the offer.
    CloseObjectivePanelUnder();
    if (WatchVideoPanel) {
        WatchVideoPanel->SetActive(true);
        AnimateOpen(*WatchVideoPanel);
    }
    ReopenInput();
    Pause(true);
    if (auto* gm = Manager()) gm->WatchVideoAds(true);
}

void UIManager::CloseWatchVideoPanel() {
    Pause(false);
    ShowControls(true);
    // Hiding the panel is also what ends the offer: the reward handler tests whether it is active,
    // so a second reward finds it closed and adds no time.
    if (WatchVideoPanel) WatchVideoPanel->SetActive(false);
    RestoreBiteBlock();
    if (auto* gm = Manager()) gm->WatchVideoAds(false);
}

void UIManager::WatchVideo() {
    if (sceneChangeRequested_ || SceneManager::loadPending()) return; // the reward would reach the next scene
    if (auto* gm = Required<GameManager>("UIManager::WatchVideo")) gm->RewardedAd();
}

void UIManager::OnWatchVideoSuccessful() {
    // A reward is for the open offer only: one that arrives after the panel closed changes nothing.
    if (!WatchVideoPanel || !WatchVideoPanel->activeSelf() || LevelWon() || LevelLost()) return;
    Pause(false);
    if (auto* timer = ::TimeHandler::instance.get()) {
        // Both values are needed. The time-out cleared `check` and left the time at zero, so
        // restarting the clock alone would time out again on its next update. `live` stays 1, so
        // when these 40 seconds run out the level fails with no new offer.
        timer->check = true;
        timer->timeLeft = 40.0f;
    }
    CloseWatchVideoPanel();
}

void UIManager::NoThanks() {
    // Must come before the fail panel: closing resumes the game and shows the controls, which
    // would otherwise undo the pause and the hiding that OpenLevelFail does.
    CloseWatchVideoPanel();
    OpenLevelFail();
}

void UIManager::GenericBtnClick() {
    Effect(&AudioClipsSource::GenericButtonClick);
}

void UIManager::OpenLevelComplete() {
    if (LevelLost()) return;
    // Set first, so that LevelWon() already answers yes to anything the steps below set off.
    completeShown_ = true;
    Effect(&AudioClipsSource::LevelSuccessClip);
    CaptionBoard::Say("Level complete");
    int level = Manager() ? Manager()->LevelSelected : 0;
    if (auto* gp = Required<GamePlayHandler>("UIManager::OpenLevelComplete")) gp->WinLevel(level);
    // An offer left open under the complete panel would let a late reward resume the game.
    if (WatchVideoPanel && WatchVideoPanel->activeSelf()) WatchVideoPanel->SetActive(false);
    CloseObjectivePanelUnder();
    if (LevelCompletePanel) {
        LevelCompletePanel->SetActive(true);
        AnimateOpen(*LevelCompletePanel);
        // After the last level the box's third child is hidden. It is found by position, so
        // reordering the box's children changes which one disappears; a box with two or fewer is
        // left alone.
        if (LastLevel(level) && LevelCompletePanel->childCount() > 0 &&
            LevelCompletePanel->GetChild(0).childCount() > 2)
            LevelCompletePanel->GetChild(0).GetChild(2).SetActive(false);
    }
    ReopenInput();
    Save();
    // A repeated call shows the panel and saves again, but the pause, the level report and the ads
    // happen only the first time.
    if (counterwin != 0) return;
    counterwin = 1;
    Pause(true);
    if (auto* gm = Manager()) {
        gm->LevelCompleteGA();
        gm->LevelCompleteAds();
        gm->LevelCompleteAd();
    }
}

void UIManager::OpenLevelFail() {
    if (LevelWon()) return;
    failShown_ = true;
    Effect(&AudioClipsSource::LevelFailedClip);
    CaptionBoard::Say("Level failed");
    // The player is switched off before the panel shows, and nothing here switches it back on.
    if (auto* gp = GamePlayHandler::instance.get(); gp && gp->Player) gp->Player->SetActive(false);
    ShowControls(false);
    if (WatchVideoPanel && WatchVideoPanel->activeSelf()) WatchVideoPanel->SetActive(false);
    CloseObjectivePanelUnder();
    if (LevelFailed) {
        LevelFailed->SetActive(true);
        AnimateOpen(*LevelFailed);
    }
    ReopenInput();
    Save();
    if (counterlose != 0) return;
    // Counted apart from `failShown_`, which is set on every call that gets past the win check;
    // this one lets the pause, the report and the ads through once.
    counterlose = 1;
    Pause(true);
    if (auto* gm = Manager()) {
        gm->LevelFailGA();
        gm->LevelFailAds();
        gm->LevelFailAd();
    }
}
