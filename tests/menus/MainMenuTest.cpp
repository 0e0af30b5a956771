/*
 * Runs the main menu from its start and checks what its buttons do to panels, scenes, sound, ads,
 * links and stored volumes. SetUp opens the menu and keeps its handler; tests then press objects
 * by name, or call the handler directly when the button sits in a closed panel or the timing
 * matters. Results are read from the scene, the sound manager and the trace, whose record times
 * are compared with Time::time(). A test that leaves the menu and comes back must fetch the
 * handler again, because the new scene has a new one.
 */
#include "state/GameTestSupport.h"

#include "menus/MainMenuHandler.h"
#include "monetization/MonetizationData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiInput.h"
#include "sound/AudioClipsSource.h"

using gametest::GameTest;

namespace {
class MainMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Addresses the menu opens are collected in the fixture instead of reaching a browser.
        Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
        StartGameAt("MainMenu");
        ASSERT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
        menu = MainMenuHandler::instance.get();
        ASSERT_NE(menu, nullptr);
    }
    static GameObject& Object(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        // Throwing makes a missing or inactive object fail the test with its name, where a null
        // pointer would crash it.
        if (!go) throw std::runtime_error("no active object " + name);
        return *go;
    }
    // Presses the button component directly, without a screen position, so a panel drawn on top
    // does not block it. The result of Press is dropped; the test has to check the effect.
    static void Tap(const std::string& name) { Object(name).GetComponent<Button>()->Press(); }
    // Scaled time of the ad records with this op (and switch value when given), in order.
    std::vector<double> AdTimes(const std::string& op) const {
        // Callers also use the size of the result as the number of requests.
        std::vector<double> out;
        for (auto& r : trace->Of("ad"))
            if (r.fields["op"] == op) out.push_back(r.time);
        return out;
    }
    MainMenuHandler* menu = nullptr;
    std::vector<std::string> opened;
};
} // namespace

TEST_F(MainMenuTest, StartPlaysTheMenuMusicSendsItsEventAndShowsItsBanner) {
    auto sound = SoundManager::instance();
    ASSERT_TRUE(sound);
    ASSERT_NE(sound->musicSource(), nullptr);
    EXPECT_TRUE(sound->musicSource()->isPlaying());
    EXPECT_TRUE(sound->musicSource()->loop());
    EXPECT_EQ(sound->musicSource()->clip->name(), "MainMenuClip");
    int mainMenuEvents = 0;
    for (auto& r : trace->Of("analytics"))
        if (r.fields["p1"] == "Main_Menu") ++mainMenuEvents;
    EXPECT_EQ(mainMenuEvents, 1);
    // MainMenuStart: the banner, then the big banner hidden.
    auto ads = trace->Of("ad");
    // Guards the size() - 2 index below, which would wrap around on a shorter list. Only the last
    // two records are compared, so earlier ads during start-up do not matter.
    ASSERT_GE(ads.size(), 2u);
    EXPECT_EQ(ads[ads.size() - 2].fields["op"], "ShowBanner");
    EXPECT_EQ(ads.back().fields["op"], "HideBigBanner");
}

TEST_F(MainMenuTest, PlayButtonAndLogoPulse) {
    GameObject& play = Object("PlayButton");
    GameObject& logo = Object("Logo");
    // Both pulses are at their smallest after 1.5 seconds and back at full size after 3, but the
    // logo shrinks further, to 0.7 against 0.9.
    Seconds(1.5);
    EXPECT_NEAR(play.transform().localScale.x, 0.9f, 0.01f);
    EXPECT_NEAR(logo.transform().localScale.x, 0.7f, 0.01f);
    Seconds(1.5);
    EXPECT_NEAR(play.transform().localScale.x, 1.0f, 0.01f);
    EXPECT_NEAR(logo.transform().localScale.x, 1.0f, 0.01f);
}

TEST_F(MainMenuTest, AnimatedPanelsOpenAndCloseWithTheirTimings) {
    struct Case {
        const char* open;
        const char* close;
        const char* panel;
        const char* adsSwitch; // the banner switch the panel's hook passes
    };
    const Case cases[] = {{"OpenSettingsBtn", "CloseSettingsBtn", "SettingPanel", "SettingB"},
                          {"OpenInfoBtn", "CloseInfoBtn", "InfoPanel", "InfoB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        trace->Clear();
        // Taken before the tap, so the delays below count from the press itself.
        double pressed = Time::time();
        Tap(c.open);
        EXPECT_EQ(GameObject::Find("MainPanel"), nullptr) << c.panel;
        // The reference is kept for the checks after closing, when a lookup by name would no
        // longer find the inactive panel.
        GameObject& panel = Object(c.panel);
        GameObject& box = panel.GetChild(0);
        GameObject& contents = box.GetChild(0);
        Seconds(0.3);
        EXPECT_TRUE(AdTimes("ShowBanner").empty()) << c.panel << ": the panel's ads wait for the box";
        // Brings the total to 0.65 seconds, just past the 0.6 at which the box is full size and
        // the panel requests its ads.
        Seconds(0.35);
        auto shown = AdTimes("ShowBanner");
        ASSERT_EQ(shown.size(), 1u) << c.panel;
        EXPECT_NEAR(shown[0] - pressed, 0.6, 0.02) << c.panel;
        EXPECT_EQ(AdTimes("ShowBigBanner").size(), 1u) << c.panel;
        EXPECT_NEAR(box.transform().localScale.x, 1.0f, 1e-4f);
        // At 1.25 seconds the contents, which are scaled separately inside the box, are full size
        // too.
        Seconds(0.6);
        EXPECT_NEAR(contents.transform().localScale.x, 1.0f, 1e-4f);

        trace->Clear();
        pressed = Time::time();
        Tap(c.close);
        // Closing takes 1.2 seconds: at 1.1 the main panel is still hidden, and at 1.25 it is
        // back. The big banner is hidden at that same moment, not at the press.
        Seconds(1.1);
        EXPECT_EQ(GameObject::Find("MainPanel"), nullptr) << c.panel << ": still closing";
        Seconds(0.15);
        EXPECT_NE(GameObject::Find("MainPanel"), nullptr) << c.panel;
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_NEAR(box.transform().localScale.x, 0.0f, 1e-4f);
        EXPECT_NEAR(contents.transform().localScale.x, 0.0f, 1e-4f);
        auto hidden = AdTimes("HideBigBanner");
        ASSERT_EQ(hidden.size(), 1u);
        EXPECT_NEAR(hidden[0] - pressed, 1.2, 0.02);
    }
}

TEST_F(MainMenuTest, TapsDuringAPanelAnimationLeaveAUsableMenu) {
    Tap("OpenSettingsBtn");
    Seconds(0.3);
    // The box is still growing at 0.3 seconds. Three calls in one frame now pull the panel both
    // ways.
    menu->CloseSettingsBtn();
    menu->OpenSettingsBtn();
    menu->CloseSettingsBtn();
    // Longer than one full opening and closing together, about 2.5 seconds, so whatever was
    // started has settled.
    Seconds(3.0);
    EXPECT_NE(GameObject::Find("MainPanel"), nullptr);
    // It opens again as usual afterwards.
    Tap("OpenSettingsBtn");
    Seconds(1.3);
    EXPECT_NE(GameObject::Find("SettingPanel"), nullptr);
    EXPECT_NEAR(Object("SettingPanel").GetChild(0).GetChild(0).transform().localScale.x, 1.0f, 1e-4f);
}

TEST_F(MainMenuTest, ExitPanelOpensOverTheMainPanelAndCanQuit) {
    GameAssets::asset<MonetizationData>().ExitBtnInt = true;
    trace->Clear();
    Tap("OpenExitPanel");
    EXPECT_NE(GameObject::Find("ExitPanel"), nullptr);
    // Unlike the settings and information panels, this one leaves the main panel active
    // underneath.
    EXPECT_NE(GameObject::Find("MainPanel"), nullptr);
    std::vector<std::string> ops;
    for (auto& r : trace->Of("ad")) ops.push_back(r.fields["op"]);
    // No time has passed since the tap, so the exit panel requests its ads at once instead of
    // after an animation.
    EXPECT_EQ(ops, (std::vector<std::string>{"ShowBanner", "ShowBigBanner", "ShowInterstitial"}));

    trace->Clear();
    Tap("CloseExitPanel");
    EXPECT_EQ(GameObject::Find("ExitPanel"), nullptr);
    EXPECT_EQ(AdTimes("HideBigBanner").size(), 1u);

    // The quit button can only be found while its panel is active, so the panel is opened again.
    // Opening it must not request the quit.
    Tap("OpenExitPanel");
    EXPECT_FALSE(Application::quitRequested());
    Tap("ApplicationQuit");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MainMenuTest, PlayChangesTheSceneFirstThenAsksForTheInterstitialOnce) {
    GameAssets::asset<MonetizationData>().PlayBtnInt = true;
    trace->Clear();
    Tap("PlayButton");
    Tap("PlayButton"); // a double tap within the frame
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "CharacterSelection");
    std::vector<gametest::TraceRecord> interstitials;
    for (auto& r : trace->Of("ad"))
        if (r.fields["op"] == "ShowInterstitial") interstitials.push_back(r);
    ASSERT_EQ(interstitials.size(), 1u);
    // The request carries the value of PlayBtnInt that was set above.
    EXPECT_TRUE(interstitials[0].fields["switch"].get<bool>());
    EXPECT_TRUE(interstitials[0].loadPending) << "the scene change was asked for before the interstitial";
    // The second tap must not ask for another scene change either.
    EXPECT_EQ(trace->Of("scene").size(), 1u);
}

// The switch shows the sound manager's state, so its first press is heard: off before the settings open reads
// off, and the first press turns effects on.
TEST_F(MainMenuTest, EffectsSwitchShowsTheRealStateAndItsFirstPressFlipsIt) {
    auto sound = SoundManager::instance();
    // Changed through the sound manager behind the menu's back, so the switch is right only if
    // opening the settings reads the state again.
    sound->EffectsEnabled(false); // turned off since the menu opened
    Tap("OpenSettingsBtn");
    Seconds(1.3);
    Image& picture = *Object("EffectsButton").GetComponent<Image>();
    EXPECT_FALSE(menu->effectStatusForTests());
    EXPECT_EQ(picture.overrideSprite, Sprites::Find("SwitchOff"));
    Tap("EffectsButton");
    EXPECT_TRUE(sound->EffectsEnabled());
    EXPECT_EQ(picture.overrideSprite, Sprites::Find("SwitchOn"));
    Tap("EffectsButton");
    EXPECT_FALSE(sound->EffectsEnabled());
    EXPECT_EQ(picture.overrideSprite, Sprites::Find("SwitchOff"));
    // Music is untouched by the effects switch.
    EXPECT_TRUE(sound->MusicEnabled());
    EXPECT_TRUE(sound->musicSource()->isPlaying());
}

TEST_F(MainMenuTest, WithoutSpritesASwitchOnlyFlipsItsFlag) {
    menu->EffectButtonEnable = nullptr;
    menu->EffectButtonDisable = nullptr;
    menu->SoundButtonEnable = nullptr;
    menu->SoundButtonDisable = nullptr;
    auto sound = SoundManager::instance();
    // Reached through the handler's pointer, because the settings panel is closed and a search by
    // name finds active objects only.
    Image& fx = *menu->EffectsButton->gameObject().GetComponent<Image>();
    const Sprite* shown = fx.overrideSprite;
    menu->EffectsEnableBtn();
    menu->MusicEnableBtn();
    // Both flags go from on to off, while the sound manager stays on and the picture keeps its
    // sprite.
    EXPECT_FALSE(menu->effectStatusForTests());
    EXPECT_FALSE(menu->musicStatusForTests());
    EXPECT_TRUE(sound->EffectsEnabled());
    EXPECT_TRUE(sound->MusicEnabled());
    EXPECT_EQ(fx.overrideSprite, shown);
}

TEST_F(MainMenuTest, MusicSwitchSilencesMusicAndTheSettingLastsAcrossScenes) {
    auto sound = SoundManager::instance();
    Tap("OpenSettingsBtn");
    Seconds(1.3);
    Tap("MusicButton");
    EXPECT_FALSE(sound->MusicEnabled());
    EXPECT_FALSE(sound->musicSource()->isPlaying());
    // Effects still click.
    int clicks = static_cast<int>(trace->Of("audio").size());
    Tap("CloseSettingsBtn");
    EXPECT_GT(static_cast<int>(trace->Of("audio").size()), clicks);

    GameManager::instance->ChangeScene("Level");
    Frames(1);
    GameManager::instance->ChangeScene("MainMenu");
    Frames(2);
    // The earlier handler belonged to the scene that was left.
    menu = MainMenuHandler::instance.get();
    EXPECT_FALSE(sound->MusicEnabled()) << "the switch is the sound manager's for the whole run";
    EXPECT_FALSE(sound->musicSource()->isPlaying());
    // The new menu shows the switch off, and its first press turns music back on.
    EXPECT_FALSE(menu->musicStatusForTests());
    EXPECT_EQ(menu->MusicButton->gameObject().GetComponent<Image>()->overrideSprite, Sprites::Find("SwitchOff"));
    EXPECT_EQ(menu->EffectsButton->gameObject().GetComponent<Image>()->overrideSprite, Sprites::Find("SwitchOn"));
    menu->MusicEnableBtn();
    EXPECT_TRUE(sound->MusicEnabled());
    EXPECT_TRUE(sound->musicSource()->isPlaying());
    EXPECT_EQ(sound->musicSource()->clip->name(), "MainMenuClip");
}

TEST_F(MainMenuTest, LinksOpenOnlyWebAddresses) {
    Tap("RateUsBtn");
    Tap("PrivacyPolicyBtn");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], menu->RateUsAndriod);
    EXPECT_EQ(opened[1], menu->privacyPolicy);

    // Refused are an empty address, schemes other than web ones, and a web address containing a
    // line break, which shows that checking the start of the text is not enough.
    const char* refused[] = {"", "javascript:alert(1)", "file:///etc/passwd", "market://details?id=x",
                             "https://shop.example/\nrm -rf"};
    for (const char* address : refused) {
        opened.clear();
        menu->RateUsAndriod = address;
        menu->privacyPolicy = address;
        menu->RateUsBtn();
        menu->PrivacyPolicyBtn();
        EXPECT_TRUE(opened.empty()) << address;
    }
    // The scheme is matched without regard to case, and the address is passed on exactly as
    // written.
    menu->privacyPolicy = "HTTP://Example.org/privacy";
    menu->PrivacyPolicyBtn();
    EXPECT_EQ(opened, std::vector<std::string>{"HTTP://Example.org/privacy"});
}

TEST_F(MainMenuTest, WatchVideoRemembersTheNumberAndTheRewardChangesNothing) {
    trace->Clear();
    menu->WatchVideo(3);
    EXPECT_EQ(menu->selectedWatchVideoForTests(), 3);
    ASSERT_EQ(AdTimes("ShowRewarded").size(), 1u);
    // A copy, not a reference, so it keeps the values from before the reward.
    const GameData before = GameAssets::gameData();
    GameManager::instance->OnWatchVideoReward();
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, before.LevelCompleted);
    EXPECT_EQ(GameAssets::gameData().CharacterUnlocked, before.CharacterUnlocked);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
}

TEST_F(MainMenuTest, ButtonsThatClickPlayTheClick) {
    trace->Clear();
    Tap("OpenInfoBtn");
    int clicks = 0;
    for (auto& r : trace->Of("audio"))
        if (r.fields["clip"] == "GenericButtonClick" && r.fields["action"] == "oneshot") ++clicks;
    EXPECT_EQ(clicks, 1);
}

// The volume sliders beside the switches: a press on a slider sets that volume and the next menu shows it.
TEST_F(MainMenuTest, VolumeSlidersSetTheStoredVolumesAndShowThemAgain) {
    auto sound = SoundManager::instance();
    Tap("OpenSettingsBtn");
    Seconds(1.3);
    struct Case {
        const char* slider;
        float fraction;
        // The levels expected for both volumes after this tap, to show that one slider leaves the
        // other alone.
        int music, effects;
    };
    // The cases build on each other: music set to 30 by the first must still be 30 after the
    // second.
    const Case cases[] = {{"MusicVolumeSlider", 0.3f, 30, 100}, {"EffectsVolumeSlider", 0.75f, 30, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        Rect r = Object(c.slider).GetComponent<RectTransform>()->ScreenRect();
        // Goes through real screen coordinates: a tap at 0.3 of the slider's width gives level 30,
        // and at 0.75 level 75.
        EXPECT_EQ(UiInput::TapAt({r.x + r.width * c.fraction, r.center().y}), "ok");
        EXPECT_EQ(sound->MusicLevel(), c.music);
        EXPECT_EQ(sound->EffectsLevel(), c.effects);
    }
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::MusicLevelKey), 30);
    // The switch keeps its meaning at any volume.
    Tap("MusicButton");
    // Music stops although its volume is still 30, so switch and volume are separate settings.
    EXPECT_FALSE(sound->musicSource()->isPlaying());

    GameManager::instance->ChangeScene("Level");
    Frames(1);
    GameManager::instance->ChangeScene("MainMenu");
    Frames(2);
    menu = MainMenuHandler::instance.get();
    Tap("OpenSettingsBtn");
    Seconds(1.3);
    EXPECT_FLOAT_EQ(menu->MusicSlider->value(), 30.0f);
    EXPECT_FLOAT_EQ(menu->EffectsSlider->value(), 75.0f);
}
