// The Controls page from Settings: a chosen row takes the next key (the next pad button for a pad row), Escape
// cancels without closing the page, a key another action holds is refused by name, and its other controls change
// and store the look and sprint settings at once; the help texts name the keys as bound.
#include "state/GameTestSupport.h"

#include "menus/ControlsPage.h"
#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "state/ControlSettings.h"

using gametest::GameTest;
using A = ControlSettings::Action;

namespace {
// Every test begins with the Controls page open, reached through Settings by taps on named
// objects. A change is then checked in up to three places that must agree: the text on screen,
// ControlSettings and PlayerPrefs.
class ControlsPageTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartGameAt("MainMenu");
        // TapByName answers with a text, and anything but "ok" ends the set-up, in which case the
        // test body does not run.
        ASSERT_EQ(UiInput::TapByName("OpenSettingsBtn"), "ok");
        Seconds(1.3); // the box and its contents grow
        ASSERT_EQ(UiInput::TapByName("OpenControlsBtn"), "ok");
        Frames(1);
    }
    // Looks for a Text on the object itself first, then on its first child, where a button keeps
    // its label. A missing object gives a marker naming it, so a failed comparison says what was
    // absent, while an object without text gives an empty string.
    static std::string TextOf(const std::string& object) {
        GameObject* go = GameObject::Find(object);
        if (!go) return "<" + object + " not shown>";
        if (auto* t = go->GetComponent<Text>()) return t->text;
        return go->childCount() > 0 && go->GetChild(0).GetComponent<Text>() ? go->GetChild(0).GetComponent<Text>()->text
                                                                            : "";
    }
    // Holds the key for one frame and leaves it up for another, so the press is noticed and a
    // later press of the same key counts as a new one. The test that sends Escape twice depends on
    // this.
    static void Press(const std::string& key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    }
};

TEST_F(ControlsPageTest, AChosenRowTakesTheNextKeyAndStoresIt) {
    EXPECT_EQ(GameObject::Find("SettingPanel"), nullptr) << "the page replaces Settings";
    EXPECT_EQ(TextOf("BindSprint"), "Sprint: Left Shift");
    ASSERT_EQ(UiInput::TapByName("BindSprint"), "ok");
    Frames(1);
    EXPECT_EQ(TextOf("BindSprint"), "Sprint: ...");
    // A pad name arriving as a key is passed over without ending the wait, so the row still shows
    // its dots and takes the next real key.
    Press("Pad X"); // a key row waits for a key
    EXPECT_EQ(TextOf("BindSprint"), "Sprint: ...");
    Press("Left Ctrl");
    EXPECT_EQ(ControlSettings::Key(A::Sprint), "Left Ctrl");
    EXPECT_EQ(PlayerPrefs::GetString("Key.Sprint"), "Left Ctrl");
    EXPECT_EQ(TextOf("BindSprint"), "Sprint: Left Ctrl");
    EXPECT_EQ(TextOf("ControlsStatus"), "Sprint is now Left Ctrl.");

    ASSERT_EQ(UiInput::TapByName("PadBindAct"), "ok");
    Frames(1);
    // The mirror case: the Y key is ignored and the pad's y button is taken. The binding is kept
    // as "Pad Y" but shown as plain Y on the pad row.
    Press("Y"); // a pad row waits for a button
    Gamepad::SetButton("y", true);
    Frames(1);
    Gamepad::SetButton("y", false);
    Frames(1);
    EXPECT_EQ(ControlSettings::Pad(A::Act), "Pad Y");
    // Key and pad bindings of one action are separate, so the new pad button leaves the key at E.
    EXPECT_EQ(ControlSettings::Key(A::Act), "E");
    EXPECT_EQ(TextOf("PadBindAct"), "Act (pad): Y");
}

TEST_F(ControlsPageTest, AKeyAnotherActionHoldsIsRefusedByNameAndEscapeCancelsWithoutClosing) {
    ASSERT_EQ(UiInput::TapByName("BindAct"), "ok");
    Frames(1);
    // Space is the default key of Attack. The refusal must leave Act at E and write nothing under
    // its stored name.
    Press("Space");
    EXPECT_EQ(ControlSettings::Key(A::Act), "E");
    EXPECT_EQ(TextOf("ControlsStatus"), "Not changed: Space is already bound to Attack.");
    EXPECT_EQ(LogCount("Controls: Space is already bound to Attack"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Key.Act"));

    // The row is chosen again so that the first Escape has a wait to cancel. Only the second
    // Escape, with nothing waiting, reaches the page.
    ASSERT_EQ(UiInput::TapByName("BindAct"), "ok");
    Frames(1);
    Press("Escape");
    EXPECT_EQ(ControlSettings::Key(A::Act), "E");
    EXPECT_EQ(TextOf("ControlsStatus"), "Unchanged.");
    EXPECT_NE(GameObject::Find("ControlsPanel"), nullptr) << "the Escape that cancelled closes nothing";
    Press("Escape");
    EXPECT_EQ(GameObject::Find("ControlsPanel"), nullptr) << "the next one goes back";
    EXPECT_NE(GameObject::Find("SettingPanel"), nullptr);
}

TEST_F(ControlsPageTest, TheLookAndSprintControlsChangeAndStoreTheirSettingsAtOnce) {
    EXPECT_EQ(TextOf("LookSensitivityValue"), "Look speed 100%");
    // Each tap adds 10, so three taps take 100 to 130.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(UiInput::TapByName("LookSensitivityUp"), "ok");
    EXPECT_EQ(ControlSettings::LookSensitivity(), 130);
    EXPECT_EQ(PlayerPrefs::GetString("LookSensitivity"), "130");
    EXPECT_EQ(TextOf("LookSensitivityValue"), "Look speed 130%");
    // Twenty steps of 10 down from 130 would end at -70. The limit of 10 is reached after twelve,
    // and the remaining taps are still accepted but change nothing.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(UiInput::TapByName("LookSensitivityDown"), "ok");
    EXPECT_EQ(ControlSettings::LookSensitivity(), 10) << "no lower than 10";

    EXPECT_EQ(TextOf("InvertLookYBtn"), "Invert look: OFF");
    ASSERT_EQ(UiInput::TapByName("InvertLookYBtn"), "ok");
    EXPECT_TRUE(ControlSettings::InvertLookY());
    EXPECT_EQ(TextOf("InvertLookYBtn"), "Invert look: ON");
    EXPECT_EQ(PlayerPrefs::GetString("InvertLookY"), "1");

    EXPECT_EQ(TextOf("SprintModeBtn"), "Sprint: hold");
    ASSERT_EQ(UiInput::TapByName("SprintModeBtn"), "ok");
    EXPECT_EQ(ControlSettings::sprintMode(), ControlSettings::SprintMode::Toggle);
    EXPECT_EQ(TextOf("SprintModeBtn"), "Sprint: toggle");
    EXPECT_EQ(PlayerPrefs::GetString("SprintMode"), "toggle");
}

TEST_F(ControlsPageTest, ResetToDefaultsAndTheHelpTextsNameTheKeysAsBound) {
    // Bind answers with an empty text when it has taken the binding.
    ASSERT_EQ(ControlSettings::Bind(A::Attack, "Left Ctrl"), "");
    // The "Pad " prefix sends this to the pad binding, so the Sprint key keeps its default, as the
    // Shift wording below confirms.
    ASSERT_EQ(ControlSettings::Bind(A::Sprint, "Pad RB"), "");
    // The information box opens from the main menu, so both pages are closed first, with time for
    // the box to finish moving.
    ASSERT_EQ(UiInput::TapByName("CloseControlsBtn"), "ok");
    Frames(1);
    ASSERT_EQ(UiInput::TapByName("CloseSettingsBtn"), "ok");
    Seconds(1.3);
    ASSERT_EQ(UiInput::TapByName("OpenInfoBtn"), "ok");
    Seconds(1.3);
    const std::string keys = TextOf("InfoText");
    EXPECT_NE(keys.find("Left Ctrl to strike"), std::string::npos) << keys;
    EXPECT_NE(keys.find("Hold Shift or tap RUN"), std::string::npos) << "a default keeps its words";
    // Using the pad switches the open help text to its pad wording, so the text is read again
    // afterwards.
    Gamepad::SetButton("x", true);
    Frames(1);
    Gamepad::SetButton("x", false);
    Frames(1);
    const std::string pad = TextOf("InfoText");
    EXPECT_NE(pad.find("Hold RB to sprint"), std::string::npos) << pad;

    // The open text must follow both changes: RB goes back to the default LB, and "Hold" becomes
    // "Press" because sprint now toggles. The pad wording stays, as no key was pressed in between.
    ControlSettings::ResetBindings();
    ControlSettings::SetSprintMode(ControlSettings::SprintMode::Toggle);
    Frames(1);
    EXPECT_NE(TextOf("InfoText").find("Press the left bumper (LB) to sprint"), std::string::npos) << TextOf("InfoText");
}

TEST_F(ControlsPageTest, ResetToDefaultsOnThePage) {
    ASSERT_EQ(ControlSettings::Bind(A::Attack, "Left Ctrl"), "");
    ASSERT_EQ(UiInput::TapByName("ResetControlsBtn"), "ok");
    EXPECT_EQ(ControlSettings::Key(A::Attack), "Space");
    // Resetting removes the stored entry instead of writing the default into it.
    EXPECT_FALSE(PlayerPrefs::HasKey("Key.Attack"));
    EXPECT_EQ(TextOf("BindAttack"), "Attack: Space");
}
} // namespace
