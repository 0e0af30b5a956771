// Play with the player's controls: a rebound key moves the mouse and the old one no longer does, the rebound
// action keys press their buttons, and sprint follows the held key or flips at each press in toggle mode.
#include "LevelTestSupport.h"

#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "state/ControlSettings.h"

#include <functional>

using namespace level_test;
using A = ControlSettings::Action;

namespace {
// Drives the game through simulated keys and pad buttons and reads the outcome from the mouse's
// position, its sprint flag and the UI. Bindings and the sprint mode are set before Play; the
// tests then set a key's state and step frames for the game to act on it. One helper gives a short
// press and the other measures a held key, and both leave the key released.
class ControlsPlay : public LevelRigTest {
protected:
    // One frame down and one frame up: the released frame lets a following press of the same key
    // count as a new one.
    static void Press(const std::string& key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    }
    // How far the mouse went while `key` was held for 30 frames.
    static float MovedHolding(const std::string& key) {
        const Vector3 from = Player().transform().position();
        Input::SetKey(key, true);
        Frames(30);
        // The key is up again for a frame before the distance is taken, so one measurement does
        // not drive the next.
        Input::SetKey(key, false);
        Frames(1);
        return Vec3::Distance(Player().transform().position(), from);
    }
};

TEST_F(ControlsPlay, AReboundKeyMovesTheMouseAndTheOldOneDoesNot) {
    ASSERT_EQ(ControlSettings::Bind(A::Forward, "I"), "");
    ASSERT_EQ(ControlSettings::Bind(A::Right, "L"), "");
    UseAuthoredGamePlay(); // a mouse that walks on a floor
    Play(3);
    Seconds(7.0);
    // A hidden mouse might not move for any key, and the W and D checks below would then pass
    // without proving anything.
    ASSERT_TRUE(Player().activeSelf());
    EXPECT_LT(MovedHolding("W"), 0.01f) << "W is no longer forward";
    EXPECT_LT(MovedHolding("D"), 0.01f);
    EXPECT_GT(MovedHolding("I"), 1.0f) << "I is";
    EXPECT_GT(MovedHolding("L"), 1.0f);
    EXPECT_GT(MovedHolding("Up"), 1.0f) << "the arrows always move";
}

TEST_F(ControlsPlay, ReboundActionKeysPressTheirButtonsAndTheOldKeysDoNothing) {
    ASSERT_EQ(ControlSettings::Bind(A::Act, "Return"), "");
    ASSERT_EQ(ControlSettings::Bind(A::Pause, "P"), "");
    // Act now has both a key and a pad button: Return must still pick after this, so the second
    // binding may not replace the first.
    ASSERT_EQ(ControlSettings::Bind(A::Act, "Pad Y"), "");
    Play(2);
    int picked = 0;
    Ui().PickBtn->onClick.AddListener([&] { ++picked; });
    Ui().PickBtn->gameObject().SetActive(true);
    Press("E");
    Press("Pad A");
    EXPECT_EQ(picked, 0);
    Press("Return");
    EXPECT_EQ(picked, 1);
    Press("Pad Y");
    EXPECT_EQ(picked, 2);
    Press("P");
    EXPECT_TRUE(Ui().PausePanel->activeSelf());
    Press("Escape");
    EXPECT_FALSE(Ui().PausePanel->activeSelf()) << "Escape always pauses and resumes";
}

TEST_F(ControlsPlay, HoldModeSprintsWhileHeldAndToggleModeFlipsAtEachPress) {
    // In toggle mode the first press switches sprint on, the release leaves it on and the second
    // press switches it off: true, true, false. Hold mode drops it at the release: true, false,
    // false.
    struct Case {
        const char* what;
        ControlSettings::SprintMode mode;
        std::function<void(bool)> sprintKey;
        const char* boundTo; // the sprint key bound first, or null for the default
        bool sprintingWhileHeld, sprintingAfterRelease, sprintingAfterSecondPress;
    };
    const auto key = [](const char* name) { return [name](bool down) { Input::SetKey(name, down); }; };
    const auto pad = [](const char* button) { return [button](bool down) { Gamepad::SetButton(button, down); }; };
    using M = ControlSettings::SprintMode;
    const Case cases[] = {
        {"hold, Shift", M::Hold, key("Left Shift"), nullptr, true, false, false},
        {"hold, LB", M::Hold, pad("lb"), nullptr, true, false, false},
        {"hold, a rebound key", M::Hold, key("Left Ctrl"), "Left Ctrl", true, false, false},
        {"toggle, Shift", M::Toggle, key("Left Shift"), nullptr, true, true, false},
        {"toggle, LB", M::Toggle, pad("lb"), nullptr, true, true, false},
        {"toggle, a rebound button", M::Toggle, pad("rb"), "Pad RB", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's own set-up runs once for the whole loop, so each row renews it by hand.
        // The Shift toggle row, for one, needs the default key back after the row before it bound
        // Left Ctrl.
        TearDown();
        SetUp();
        ControlSettings::SetSprintMode(c.mode);
        if (c.boundTo) {
            ASSERT_EQ(ControlSettings::Bind(A::Sprint, c.boundTo), "");
        }
        Play(2);
        c.sprintKey(true);
        Frames(10);
        EXPECT_EQ(Mouse().isSprint, c.sprintingWhileHeld);
        c.sprintKey(false);
        Frames(10);
        EXPECT_EQ(Mouse().isSprint, c.sprintingAfterRelease);
        c.sprintKey(true);
        Frames(2);
        c.sprintKey(false);
        Frames(10);
        EXPECT_EQ(Mouse().isSprint, c.sprintingAfterSecondPress);
    }
}
} // namespace
