// The pad facade: buttons as Input keys, the sticks' dead zone and length, the right stick as a look per second.
#include "platform/core/Gamepad.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "support/EngineReset.h"
#include "support/FrameStep.h"

#include <gtest/gtest.h>

namespace {
// Feeds the pad facade by hand and reads the result back through Input, the way game code sees it.
// Buttons become named keys, sticks become axes, and the right stick also moves the mouse axes
// while frames run. Pad and input state are shared, so each test starts and ends with a reset.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override { hm_test::ResetEngineState(); }
    void TearDown() override { hm_test::ResetEngineState(); }
};

TEST_F(GamepadTest, ButtonsReadAsTheirKeys) {
    EXPECT_TRUE(Gamepad::SetButton("a", true));
    EXPECT_TRUE(Input::GetKey("Pad A"));
    EXPECT_TRUE(Input::GetKeyDown("Pad A"));
    EXPECT_TRUE(Gamepad::SetButton("a", false));
    EXPECT_FALSE(Input::GetKey("Pad A"));
    // An unknown name is refused with false, while a known one gives true for press and release
    // alike.
    EXPECT_FALSE(Gamepad::SetButton("turbo", true));
    EXPECT_EQ(Gamepad::KeyOf("lb"), "Pad LB");
    EXPECT_EQ(Gamepad::KeyOf("A"), "") << "names are lower case, as in the script";
}

TEST_F(GamepadTest, SticksHaveADeadZoneAndAtMostUnitLength) {
    struct Case {
        Vector2 in, out;
    };
    struct Axes {
        Gamepad::Stick stick;
        const char *x, *y;
    };
    for (Axes axes : {Axes{Gamepad::Stick::Left, "Pad Left X", "Pad Left Y"},
                      Axes{Gamepad::Stick::Right, "Pad Right X", "Pad Right Y"}}) {
        // A length of about 0.11 falls in the dead zone and reads as zero. 0.5 comes through
        // unscaled, and (3, 4), of length 5, is cut to (0.6, 0.8).
        for (Case c : {Case{{0.1f, 0.05f}, {0.0f, 0.0f}}, Case{{0.5f, 0.0f}, {0.5f, 0.0f}},
                       Case{{3.0f, 4.0f}, {0.6f, 0.8f}}, Case{{-1.0f, 0.0f}, {-1.0f, 0.0f}}}) {
            SCOPED_TRACE(testing::Message() << axes.x << " " << c.in.x << "," << c.in.y);
            Gamepad::SetStick(axes.stick, c.in);
            EXPECT_NEAR(Gamepad::stick(axes.stick).x, c.out.x, 1e-5f);
            EXPECT_NEAR(Gamepad::stick(axes.stick).y, c.out.y, 1e-5f);
            EXPECT_NEAR(Input::GetAxis(axes.x), c.out.x, 1e-5f);
            EXPECT_NEAR(Input::GetAxis(axes.y), c.out.y, 1e-5f);
        }
    }
}

TEST_F(GamepadTest, TheRightStickLooksAtAFixedRatePerSecondOfFrames) {
    Gamepad::SetStick(Gamepad::Stick::Right, {0.6f, -0.8f});
    float lookX = 0.0f, lookY = 0.0f;
    int hook = Engine::AddPhaseHook(EnginePhase::Input, [&] {
        lookX += Input::GetAxis("Mouse X");
        lookY += Input::GetAxis("Mouse Y");
    });
    hm_test::Frames(30);
    // The hook writes to two locals by reference, so it is removed before they go.
    Engine::RemovePhaseHook(hook);
    // Thirty frames make half a second, hence the 0.5.
    EXPECT_NEAR(lookX, 0.6f * Gamepad::kLookPerSecond * 0.5f, 1e-3f);
    EXPECT_NEAR(lookY, -0.8f * Gamepad::kLookPerSecond * 0.5f, 1e-3f);
}

TEST_F(GamepadTest, LosingTheLastPadReleasesItAndMarksOneFrame) {
    // Pads are counted: two connects need two disconnects before the held key is let go.
    Gamepad::Connected();
    Gamepad::Connected();
    Gamepad::SetButton("x", true);
    Gamepad::Disconnected();
    EXPECT_FALSE(Gamepad::lostThisFrame()) << "another pad is still there";
    EXPECT_TRUE(Input::GetKey("Pad X"));
    Gamepad::Disconnected();
    EXPECT_TRUE(Gamepad::lostThisFrame());
    EXPECT_FALSE(Input::GetKey("Pad X"));
    Engine::Step(1.0f / 60.0f);
    EXPECT_FALSE(Gamepad::lostThisFrame());
    EXPECT_EQ(Gamepad::connectedCount(), 0);
}
} // namespace
