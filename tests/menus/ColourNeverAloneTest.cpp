// Information that colour alone would carry is also said by text or shape: the sound switches read ON or OFF,
// the volume sliders show a handle at the value and the value in figures, and a locked level or character
// carries a padlock.
#include "state/GameTestSupport.h"

#include "menus/CharacterSelection.h"
#include "menus/MainMenuHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using gametest::GameTest;

namespace {
class ColourNeverAloneTest : public GameTest {
protected:
    static std::string LabelOf(const Ref<Button>& button) {
        return button->gameObject().GetChild(0).GetComponent<Text>()->text;
    }
    static bool Shows(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        return go && go->activeInHierarchy();
    }
};
} // namespace

TEST_F(ColourNeverAloneTest, TheSwitchesSayOnOrOffAndTheSlidersShowAHandleAndTheirValue) {
    StartGameAt("MainMenu");
    MainMenuHandler& menu = *MainMenuHandler::instance;
    menu.OpenSettingsBtn();
    Seconds(1.5);
    EXPECT_EQ(LabelOf(menu.MusicButton), "Music: ON");
    EXPECT_EQ(LabelOf(menu.EffectsButton), "Effects: ON");
    menu.MusicEnableBtn();
    EXPECT_EQ(LabelOf(menu.MusicButton), "Music: OFF");
    menu.EffectsEnableBtn();
    EXPECT_EQ(LabelOf(menu.EffectsButton), "Effects: OFF");
    menu.CloseSettingsBtn();
    Seconds(1.5);
    menu.OpenSettingsBtn(); // shown again as the sound manager has them
    EXPECT_EQ(LabelOf(menu.MusicButton), "Music: OFF");

    const float values[] = {0.0f, 35.0f, 100.0f};
    for (float v : values) {
        SCOPED_TRACE(v);
        menu.MusicSlider->SetValue(v);
        Frames(1);
        ASSERT_TRUE(menu.MusicSlider->handleRect && menu.MusicSlider->valueText);
        EXPECT_EQ(menu.MusicSlider->valueText->text, std::to_string(static_cast<int>(v)));
        const Rect bar = menu.MusicSlider->gameObject().GetComponent<RectTransform>()->ScreenRect();
        const Rect handle = menu.MusicSlider->handleRect->ScreenRect();
        EXPECT_NEAR(handle.center().x, bar.x + bar.width * v / 100.0f, 1.0f) << "the handle sits at the value";
    }
}

TEST_F(ColourNeverAloneTest, LockedLevelsAndCharactersCarryAPadlockAndOpenOnesDoNot) {
    GameAssets::gameData().LevelCompleted = 3;
    StartGameAt("Level");
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Shows("LockButton" + std::to_string(i) + "Icon"), i > 3);
    }
    StartGameAt("CharacterSelection");
    EXPECT_FALSE(Shows("BuyBtn0Icon"));
    CharacterSelection::instance->NextCharacter();
    Frames(1);
    EXPECT_TRUE(Shows("BuyBtn1Icon"));
}
