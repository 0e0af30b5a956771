// The main menu: music, pulsing logo and play button, settings / information / exit panels, the music and
// effects switches, the store and privacy links, and the play action on to character selection.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "state/GameData.h"

#include <string>
#include <vector>

class GameManager;

class MainMenuHandler : public Component {
    HM_COMPONENT(MainMenuHandler)

public:
    static inline Ref<MainMenuHandler> instance;

    GameData* Gdata = nullptr;
    std::vector<Ref<GameObject>> Characters;
    Ref<GameObject> MainPanel;
    Ref<GameObject> InfoPanel;
    Ref<GameObject> SettingPanel;
    Ref<GameObject> ExitPanel;
    Ref<Button> PlayButton;
    Ref<Button> EffectsButton;
    Ref<Button> MusicButton;
    // The player's volumes, 0 to 100, beside the switches.
    Ref<Slider> MusicSlider;
    Ref<Slider> EffectsSlider;
    std::vector<Ref<Button>> SelectBtn;
    std::vector<Ref<Button>> WatchVideoBtn;
    Ref<Image> Logo;
    const Sprite* EffectButtonEnable = nullptr;
    const Sprite* EffectButtonDisable = nullptr;
    const Sprite* SoundButtonEnable = nullptr;
    const Sprite* SoundButtonDisable = nullptr;
    std::string RateUsAndriod;
    std::string RateUsiOS;
    std::string privacyPolicy;

    void Awake() override;
    void Start() override;

    void OpenExitPanel();
    void CloseExitPanel();
    void ApplicationQuit();
    void OpenSettingsBtn();
    void CloseSettingsBtn();
    void OpenInfoBtn();
    void CloseInfoBtn();
    void OpenCharacterSelectionPanel();
    void EffectsEnableBtn();
    void MusicEnableBtn();
    void MusicVolumeChanged(float value);
    void EffectsVolumeChanged(float value);
    void RateUsBtn();
    void PrivacyPolicyBtn();
    void GenericBtnClick();
    void WatchVideo(int value);
    void OnReward();

    bool musicStatusForTests() const { return musicStatus; }
    bool effectStatusForTests() const { return effectStatus; }
    int selectedWatchVideoForTests() const { return selectedwatchvideocharacter; }

    static void DeclareOperations(Operations<MainMenuHandler>& ops);

private:
    // The settings and information panels grow their box, then its contents, and shrink them in reverse.
    void OpenAnimatedPanel(const Ref<GameObject>& panel, void (GameManager::*panelAds)());
    void CloseAnimatedPanel(const Ref<GameObject>& panel);
    static void OpenAddress(const std::string& address, const char* what);
    void ShowSoundSwitches();

    bool musicStatus = true;
    bool effectStatus = true;
    int selectedwatchvideocharacter = 0;
};
