// Keyboard play: each key presses the button a tap would, and only when that button shows.
#include "LevelTestSupport.h"

#include "platform/core/Input.h"

using namespace level_test;

namespace {
class KeysTest : public LevelRigTest {
protected:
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
    Frames(1);
    Press("Space");
    EXPECT_EQ(anim.triggerCount("Attack"), 1);
}

TEST_F(KeysTest, ShiftTogglesSprint) {
    Play(2);
    Press("Left Shift");
    EXPECT_TRUE(Mouse().isSprint);
    Press("Right Shift");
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
