// Controllers through SDL's game-controller API: a virtual controller plugged in, pressed, moved and pulled out
// arrives at the Gamepad facade as a real one would.
#include "platform/window/GamepadDevices.h"

#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "support/EngineReset.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {
// The fixture opens the device layer on freshly reset engine state and closes it before resetting
// again. A change made to the virtual device passes through SDL_JoystickUpdate and
// GamepadDevices::Poll before the test reads it back from Input and Gamepad.
class GamepadDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        ASSERT_TRUE(GamepadDevices::Open());
    }
    void TearDown() override {
        GamepadDevices::Close();
        hm_test::ResetEngineState();
    }
};

TEST_F(GamepadDevicesTest, AVirtualControllerIsHotPluggedPressedMovedAndLost) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    GamepadDevices::Poll();
    ASSERT_EQ(Gamepad::connectedCount(), 1) << "plugged in while the game runs";
    // The lookup by instance ID finds only joysticks that are already open, so it has to follow
    // the Poll.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    // SDL's vertical axis is negative upwards, so -32767 must come back as y = +1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    SDL_JoystickUpdate();
    GamepadDevices::Poll();
    EXPECT_TRUE(Input::GetKey("Pad A"));
    EXPECT_NEAR(Gamepad::stick(Gamepad::Stick::Left).y, 1.0f, 1e-3f) << "stick up reads as up";

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickUpdate();
    GamepadDevices::Poll();
    EXPECT_FALSE(Input::GetKey("Pad A"));

    // The stick is still fully deflected here, so the zero read below must come from the loss
    // itself.
    SDL_JoystickDetachVirtual(index);
    GamepadDevices::Poll();
    EXPECT_EQ(Gamepad::connectedCount(), 0);
    EXPECT_TRUE(Gamepad::lostThisFrame());
    EXPECT_EQ(Gamepad::stick(Gamepad::Stick::Left), Vector2(0.0f));
}
} // namespace
