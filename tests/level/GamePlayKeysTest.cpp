// Keyboard play: each key presses the button a tap would, and only when that button shows.
#include "LevelTestSupport.h"

#include "platform/core/Input.h"

using namespace level_test;

namespace {
class KeysTest : public LevelRigTest {
protected:
    // Holds the key for one frame, then runs one with it up, so the next Press of the same key
    // counts as a new one. A call therefore costs two frames, which the swing timing below has to
    // include.
    static void Press(const char* key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    }
};

TEST_F(KeysTest, EscapePausesAndResumes) {
    Play(1);
    Press("Escape");
    EXPECT_TRUE(Ui().PausePanel->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), GameManager::PausedTimeScale);
    // The second press has to get through while time runs at PausedTimeScale, so keys must still
    // be read during a pause.
    Press("Escape");
    EXPECT_FALSE(Ui().PausePanel->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(KeysTest, SpaceAttacksOnlyWhenArmed) {
    Play(4);
    Animator& anim = *Player().GetComponent<Animator>();
    Press("Space");
    EXPECT_EQ(anim.triggerCount("Attack"), 0) << "no weapon, no attack button";
    Handler().PlayerStick->SetActive(true);
    // The weapon is switched on by hand; this frame lets the attack button appear before the key
    // looks for it.
    Frames(1);
    Press("Space");
    EXPECT_EQ(anim.triggerCount("Attack"), 1);
}

// Presses faster than a swing (0.4 s) are not new swings, by key or by tap; the next swing comes after it.
TEST_F(KeysTest, AttacksComeAtTheSwingsPaceHoweverFastThePresses) {
    Play(4);
    Animator& anim = *Player().GetComponent<Animator>();
    Handler().PlayerStick->SetActive(true);
    Frames(1);
    Press("Space");
    ASSERT_EQ(anim.triggerCount("Attack"), 1);
    ASSERT_EQ(UiInput::TapByName("Stickbtn"), "ok");
    Frames(3);
    Press("Space");
    Frames(6); // 0.2 s since the first swing
    Press("Space");
    EXPECT_EQ(anim.triggerCount("Attack"), 1) << "still the first swing";
    // At 60 frames a second the last press came 1 + 3 + 2 + 6 = 12 frames, or 0.2 s, after the
    // swing began. Its own two frames and this wait bring the total to about 0.53 s, past the 0.4
    // s swing.
    Seconds(0.3);
    Press("Space");
    EXPECT_EQ(anim.triggerCount("Attack"), 2) << "a new swing once the last one is over";
}

TEST_F(KeysTest, ShiftHeldSprintsAndReleasedWalks) {
    Play(2);
    for (const char* key : {"Left Shift", "Right Shift"}) {
        SCOPED_TRACE(key);
        Input::SetKey(key, true);
        Frames(10);
        EXPECT_TRUE(Mouse().isSprint) << "sprints while held";
        EXPECT_FLOAT_EQ(Mouse().speed, 12.0f);
        Input::SetKey(key, false);
        Frames(1);
        EXPECT_FALSE(Mouse().isSprint) << "walks once released";
        EXPECT_FLOAT_EQ(Mouse().speed, 8.0f);
    }
}

TEST_F(KeysTest, TheSprintButtonStillTogglesAndShiftLeavesItsChoiceWhileUp) {
    Play(2);
    ASSERT_EQ(UiInput::TapByName("SprintBtn"), "ok");
    Frames(5);
    EXPECT_TRUE(Mouse().isSprint) << "the on-screen button toggles sprint on";
    // Sprint is already on here, so pressing Shift must keep it on and not toggle it off.
    Input::SetKey("Left Shift", true);
    Frames(2);
    EXPECT_TRUE(Mouse().isSprint);
    Input::SetKey("Left Shift", false);
    Frames(1);
    EXPECT_FALSE(Mouse().isSprint) << "releasing Shift walks";
    ASSERT_EQ(UiInput::TapByName("SprintBtn"), "ok");
    // Five frames with Shift up show that only the moment of release forces walking; a key that is
    // merely up must not cancel the button's choice.
    Frames(5);
    EXPECT_TRUE(Mouse().isSprint) << "the button toggles again; no key is held";
}

TEST_F(KeysTest, ReleasingShiftBehindAPanelWalksOnceThePanelCloses) {
    Play(2);
    Input::SetKey("Left Shift", true);
    Frames(2);
    ASSERT_TRUE(Mouse().isSprint);
    Ui().PauseBtn();
    // The key goes up while the panel blocks play, so the release must still take effect after
    // ResumeBtn.
    Input::SetKey("Left Shift", false);
    Frames(2);
    Ui().ResumeBtn();
    Frames(2);
    EXPECT_FALSE(Mouse().isSprint);
}

TEST_F(KeysTest, EPressesTheActionButtonShown) {
    Play(2);
    int eaten = 0, picked = 0;
    Ui().PickBtn->onClick.AddListener([&] { ++picked; });
    Ui().EatBtn->onClick.AddListener([&] { ++eaten; });
    Press("E");
    EXPECT_EQ(eaten + picked, 0) << "nothing shows";
    Ui().PickBtn->gameObject().SetActive(true);
    Press("E");
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(eaten, 0);
    // While the mouse eats, UI input is off: keys do nothing either.
    Ui().EventSystem->SetActive(false);
    // PickBtn still shows, so only the inactive EventSystem can keep the count at 1.
    Press("E");
    EXPECT_EQ(picked, 1);
}

TEST_F(KeysTest, KeysDoNothingUnderAPanel) {
    Play(3);
    Ui().OpenObjectivePanelGamePlayBtn();
    Press("Escape");
    EXPECT_FALSE(Ui().PausePanel->activeSelf()) << "the pause button is hidden with the controls";
    Press("Left Shift");
    EXPECT_FALSE(Mouse().isSprint);
}
} // namespace
