/*
 * Runs the menu screen from button presses and slider moves, which reach the handler through the
 * operations it declares by name. Panels are opened and closed by two shared routines that swap
 * them with the main panel, and the game manager is told of each stage so that its ad and event
 * hooks run. The sound switches keep a local copy of the sound manager's state, read again at
 * Start and whenever the settings open. Scene objects, the sound manager and the game manager may
 * each be absent, and the step that needs them is then left out.
 */
#include "menus/MainMenuHandler.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Tween.h"
#include "platform/services/Url.h"
#include "platform/ui/Text.h"
#include "sound/AudioClipsSource.h"
#include "sound/SoundManager.h"
#include "state/DisplaySettings.h"
#include "state/GameManager.h"
#include "state/Required.h"
#include "state/RewardRoutes.h"

#include <cmath>

namespace {
GameManager* Hub() {
    return GameManager::instance.get();
}

// Takes the hook as a member pointer so that one null check serves every optional notification;
// without a manager the call is dropped silently.
void CallHub(void (GameManager::*hook)()) {
    if (auto* gm = Hub()) (gm->*hook)();
}

// The panels rely on this nesting: a panel's first child is its box, and the box's first child is
// its contents. Reordering the children in the scene changes what gets animated.
GameObject* FirstChild(GameObject& o) {
    return o.childCount() > 0 ? &o.GetChild(0) : nullptr;
}

// A switch says its state in words as well as by its colour.
void SwitchLabel(const Ref<Button>& button, const char* what, bool on) {
    if (!button) return;
    // The caption is looked for on the button's first child only; a button without one, or whose
    // first child has no Text, keeps its look.
    if (GameObject* label = FirstChild(button->gameObject()))
        if (auto* text = label->GetComponent<Text>()) text->text = std::string(what) + ": " + (on ? "ON" : "OFF");
}
} // namespace

void MainMenuHandler::DeclareOperations(Operations<MainMenuHandler>& ops) {
    ops.Add("OpenExitPanel", &MainMenuHandler::OpenExitPanel);
    ops.Add("CloseExitPanel", &MainMenuHandler::CloseExitPanel);
    ops.Add("ApplicationQuit", &MainMenuHandler::ApplicationQuit);
    ops.Add("OpenSettingsBtn", &MainMenuHandler::OpenSettingsBtn);
    ops.Add("CloseSettingsBtn", &MainMenuHandler::CloseSettingsBtn);
    ops.Add("OpenInfoBtn", &MainMenuHandler::OpenInfoBtn);
    ops.Add("CloseInfoBtn", &MainMenuHandler::CloseInfoBtn);
    ops.Add("OpenCharacterSelectionPanel", &MainMenuHandler::OpenCharacterSelectionPanel);
    ops.Add("EffectsEnableBtn", &MainMenuHandler::EffectsEnableBtn);
    ops.Add("MusicEnableBtn", &MainMenuHandler::MusicEnableBtn);
    ops.Add("MusicVolumeChanged", &MainMenuHandler::MusicVolumeChanged);
    ops.Add("EffectsVolumeChanged", &MainMenuHandler::EffectsVolumeChanged);
    ops.Add("RateUsBtn", &MainMenuHandler::RateUsBtn);
    ops.Add("PrivacyPolicyBtn", &MainMenuHandler::PrivacyPolicyBtn);
    ops.Add("GenericBtnClick", &MainMenuHandler::GenericBtnClick);
    ops.Add("WatchVideo", &MainMenuHandler::WatchVideo);
    ops.Add("OnReward", &MainMenuHandler::OnReward);
}

void MainMenuHandler::Awake() {
    ClaimInstance(instance, *this);
    RewardRoutes::Set("MainMenu", &RewardRoutes::Through<MainMenuHandler, &MainMenuHandler::OnReward>);
}

void MainMenuHandler::Start() {
    if (auto sound = SoundManager::instance(); sound && AudioClipsSource::Instance)
        sound->PlayBackgroundMusic(AudioClipsSource::Instance->MainMenuClip);
    // The pulses are decoration: a player who asked for less motion gets none.
    if (!DisplaySettings::ReducedMotion()) {
        // The -1 loops without end and Yoyo runs each second pass backwards, so the button swings
        // between its own scale and 0.9, taking 1.5 s each way.
        if (PlayButton) Tweens::ScaleTo(PlayButton->gameObject(), 0.9f, 1.5f).SetLoops(-1, LoopType::Yoyo);
        if (Logo) Tweens::ScaleTo(Logo->gameObject(), 0.7f, 1.5f).SetLoops(-1, LoopType::Yoyo);
    }
    CallHub(&GameManager::MainMenuGA);
    CallHub(&GameManager::MainMenuStart);
    ShowSoundSwitches();
}

void MainMenuHandler::ShowSoundSwitches() {
    // The switches show what the sound manager does now (a switch turned off earlier in the run stays off), so
    // that a press is always heard.
    auto sound = SoundManager::instance();
    if (!sound) return;
    // Without an argument these calls read the manager's state; the switch handlers use the same
    // names with an argument to set it.
    musicStatus = sound->MusicEnabled();
    effectStatus = sound->EffectsEnabled();
    // Set without notifying, so that showing the current level is not taken for a change made by
    // the player and sent back to the manager.
    if (MusicSlider) MusicSlider->SetValueWithoutNotify(static_cast<float>(sound->MusicLevel()));
    if (EffectsSlider) EffectsSlider->SetValueWithoutNotify(static_cast<float>(sound->EffectsLevel()));
    // With neither sprite set the image is left alone. With only one set, the other state writes a
    // null override.
    auto picture = [](const Ref<Button>& button, bool on, const Sprite* enable, const Sprite* disable) {
        if (!button || (!enable && !disable)) return;
        if (auto* image = button->gameObject().GetComponent<Image>()) image->overrideSprite = on ? enable : disable;
    };
    picture(MusicButton, musicStatus, SoundButtonEnable, SoundButtonDisable);
    picture(EffectsButton, effectStatus, EffectButtonEnable, EffectButtonDisable);
    SwitchLabel(MusicButton, "Music", musicStatus);
    SwitchLabel(EffectsButton, "Effects", effectStatus);
}

// Swaps the main panel for this one, then grows the box and, once that has finished, its contents.
// The growth starts from whatever scale the objects have, so it relies on the scene or the last
// close having left them at zero. A null panel changes nothing; a panel without a box is shown,
// but its ad hook is not called.
void MainMenuHandler::OpenAnimatedPanel(const Ref<GameObject>& panel, void (GameManager::*panelAds)()) {
    if (!panel) return;
    if (MainPanel) MainPanel->SetActive(false);
    panel->SetActive(true);
    GameObject* box = FirstChild(*panel);
    if (!box) return;
    if (DisplaySettings::ReducedMotion()) {
        // Without motion both levels go straight to full size, and the ad hook runs at once
        // instead of after the box has grown.
        box->transform().localScale = Vector3(1.0f);
        if (GameObject* contents = FirstChild(*box)) contents->transform().localScale = Vector3(1.0f);
        CallHub(panelAds);
        return;
    }
    // The completion runs 0.6 s later, when the scene may already have gone, so it holds a Ref it
    // can test instead of the raw pointer.
    Ref<GameObject> boxRef(box);
    Tweens::ScaleTo(*box, 1.0f, 0.6f).SetEase(Ease::OutBounce).OnComplete([boxRef, panelAds] {
        if (!boxRef) return;
        if (GameObject* contents = FirstChild(*boxRef)) Tweens::ScaleTo(*contents, 1.0f, 0.6f).SetEase(Ease::OutBounce);
        // Called as the contents begin to grow, not when they are done: about 0.6 s after the
        // press, with the contents full size at about 1.2 s.
        CallHub(panelAds);
    });
}

// Undoes the opening in reverse, contents first and then the box, each taking 0.6 s, so the main
// panel returns after about 1.2 s. The panel must have both a box and contents inside it, since
// the second step is started by the end of the first.
void MainMenuHandler::CloseAnimatedPanel(const Ref<GameObject>& panel) {
    if (!panel) return;
    GameObject* box = FirstChild(*panel);
    GameObject* contents = box ? FirstChild(*box) : nullptr;
    if (!box || !contents) return;
    if (DisplaySettings::ReducedMotion()) {
        // Both scales are left at zero, as the animated close leaves them, so that a later
        // animated opening has something to grow from.
        contents->transform().localScale = box->transform().localScale = Vector3(0.0f);
        panel->SetActive(false);
        if (MainPanel) MainPanel->SetActive(true);
        CallHub(&GameManager::MainMenuStart);
        return;
    }
    Ref<GameObject> boxRef(box);
    Ref<GameObject> panelRef = panel;
    // The main panel is copied into a local Ref so that the nested completions never touch this
    // handler, which may be gone by the time they run.
    Ref<GameObject> mainRef = MainPanel;
    Tweens::ScaleTo(*contents, 0.0f, 0.6f).SetEase(Ease::InBounce).OnComplete([boxRef, panelRef, mainRef] {
        if (!boxRef) return;
        Tweens::ScaleTo(*boxRef, 0.0f, 0.6f).SetEase(Ease::InBounce).OnComplete([panelRef, mainRef] {
            if (panelRef) panelRef->SetActive(false);
            if (mainRef) mainRef->SetActive(true);
            // The menu counts as started again only when it is back on screen, hence the call at
            // the very end of the second shrink.
            CallHub(&GameManager::MainMenuStart);
        });
    });
}

void MainMenuHandler::OpenSettingsBtn() {
    // Refreshed before the panel is shown, so that the player never sees the switches or sliders
    // in an old state.
    ShowSoundSwitches();
    OpenAnimatedPanel(SettingPanel, &GameManager::SettingPanelAds);
}
void MainMenuHandler::CloseSettingsBtn() {
    CloseAnimatedPanel(SettingPanel);
}
void MainMenuHandler::OpenInfoBtn() {
    OpenAnimatedPanel(InfoPanel, &GameManager::InfoPanelAds);
}
void MainMenuHandler::CloseInfoBtn() {
    CloseAnimatedPanel(InfoPanel);
}

// Unlike the other panels, this one appears at once and the main panel stays active behind it, so
// closing it has only the panel itself to hide.
void MainMenuHandler::OpenExitPanel() {
    if (ExitPanel) ExitPanel->SetActive(true);
    CallHub(&GameManager::ExitPanelAds);
    CallHub(&GameManager::ExitBtnAd);
}

void MainMenuHandler::CloseExitPanel() {
    if (ExitPanel) ExitPanel->SetActive(false);
    // The same hook as at Start and after the animated panels close: each way back to the menu
    // reports it as started anew.
    CallHub(&GameManager::MainMenuStart);
}

void MainMenuHandler::ApplicationQuit() {
    Application::Quit();
}

void MainMenuHandler::OpenCharacterSelectionPanel() {
    // A second tap before the scene has changed must not ask for a second interstitial.
    if (SceneManager::loadPending()) return;
    if (auto* gm = Required<GameManager>("MainMenuHandler::OpenCharacterSelectionPanel")) {
        // The change is asked for before the ad.
        gm->ChangeScene("CharacterSelection");
        gm->PlayBtnAd();
    }
}

void MainMenuHandler::EffectsEnableBtn() {
    // Flips the local copy, which ShowSoundSwitches last took from the sound manager, so the press
    // always reverses what the switch shows.
    effectStatus = !effectStatus;
    SwitchLabel(EffectsButton, "Effects", effectStatus);
    if (!EffectButtonEnable && !EffectButtonDisable) return;
    if (EffectsButton)
        if (auto* image = EffectsButton->gameObject().GetComponent<Image>())
            image->overrideSprite = effectStatus ? EffectButtonEnable : EffectButtonDisable;
    if (auto sound = SoundManager::instance()) sound->EffectsEnabled(effectStatus);
}

void MainMenuHandler::MusicVolumeChanged(float value) {
    // Rounds to the nearest whole level instead of cutting off: 49.6 becomes 50, where a plain
    // cast would give 49.
    if (auto sound = SoundManager::instance()) sound->MusicLevel(static_cast<int>(std::lround(value)));
}

void MainMenuHandler::EffectsVolumeChanged(float value) {
    if (auto sound = SoundManager::instance()) sound->EffectsLevel(static_cast<int>(std::lround(value)));
}

void MainMenuHandler::MusicEnableBtn() {
    musicStatus = !musicStatus;
    SwitchLabel(MusicButton, "Music", musicStatus);
    if (!SoundButtonEnable && !SoundButtonDisable) return;
    if (MusicButton)
        if (auto* image = MusicButton->gameObject().GetComponent<Image>())
            image->overrideSprite = musicStatus ? SoundButtonEnable : SoundButtonDisable;
    if (auto sound = SoundManager::instance()) sound->MusicEnabled(musicStatus);
}

void MainMenuHandler::OpenAddress(const std::string& address, const char* what) {
    // Addresses come from scene settings; only web pages are handed to the opener.
    if (!Url::IsHttp(address)) {
        // The warning names the kind of link but leaves out the address itself.
        Log::Warning(std::string("MainMenu: ") + what + " address is not an http(s) address; not opened");
        return;
    }
    Application::OpenURL(address);
}

void MainMenuHandler::RateUsBtn() {
    OpenAddress(RateUsAndriod, "store");
}
void MainMenuHandler::PrivacyPolicyBtn() {
    OpenAddress(privacyPolicy, "privacy policy");
}

void MainMenuHandler::GenericBtnClick() {
    if (auto sound = SoundManager::instance(); sound && AudioClipsSource::Instance)
        sound->PlayEffect(AudioClipsSource::Instance->GenericButtonClick);
}

void MainMenuHandler::WatchVideo(int value) {
    // Asked for as the screen is left, the video would play over the next one and its reward would be lost.
    if (SceneManager::loadPending()) return;
    selectedwatchvideocharacter = value;
    if (auto* gm = Required<GameManager>("MainMenuHandler::WatchVideo")) gm->RewardedAd();
}

void MainMenuHandler::OnReward() {}
