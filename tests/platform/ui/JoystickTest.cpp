/*
 * Checks that drags, keys and script holds feed one deflection, read back through Horizontal,
 * Vertical and Direction. The fixture puts one stick in the middle of a 1920x1080 screen, so an
 * offset in pixels divided by 100 gives the expected value. Some tests call OnPointerDown and
 * OnPointerUp directly; the routing test queues pointer events and steps a frame to deliver them.
 * Keys and the shared hold live outside the stick, so the tests that set them also clear them.
 */
#include "UiTestSupport.h"

#include "platform/core/Input.h"

class JoystickTest : public UiTest {
protected:
    void SetUp() override {
        // The base set-up resets the engine, so it has to run before the canvas is built.
        UiTest::SetUp();
        GameObject& canvas = UiBuild::Canvas("Canvas");
        // 200x200 at the centre: radius 100 px on a 1920x1080 screen.
        stick = UiBuild::Joystick(canvas, "Joystick", UiRect::Centered({0, 0}, {200, 200}))
                    .GetComponent<VariableJoystick>();
    }
    VariableJoystick* stick = nullptr;
    const Vector2 centre{960, 540};
};

TEST_F(JoystickTest, DragGivesDeflectionClampedToTheCircle) {
    struct Case {
        Vector2 offset;
        Vector2 expected;
    };
    // {150, 150} is 212.13 px long, so it is pulled back to length 1 with its direction kept: 150
    // / 212.13 = 0.7071 on both axes. {60, 80} is exactly 100 px long and passes unchanged.
    const Case cases[] = {
        {{100, 0}, {1, 0}}, {{50, 0}, {0.5f, 0}},     {{0, -25}, {0, -0.25f}},
        {{300, 0}, {1, 0}}, {{60, 80}, {0.6f, 0.8f}}, {{150, 150}, {0.70710678f, 0.70710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset.x << "," << c.offset.y);
        stick->OnPointerDown(centre + c.offset);
        EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4f);
        EXPECT_NEAR(stick->Direction().x, stick->Horizontal(), 0.0f);
        stick->OnPointerUp();
        EXPECT_EQ(stick->Direction(), Vector2(0.0f));
    }
}

TEST_F(JoystickTest, DeadZoneZeroesSmallDeflections) {
    stick->deadZone = 0.2f;
    // The zone cuts off without rescaling: 19 px is 0.19 and reads 0, while 20 px sits on the edge
    // and reads its full 0.2.
    const std::pair<float, float> cases[] = {{10, 0}, {19, 0}, {20, 0.2f}, {30, 0.3f}, {100, 1}};
    for (auto [px, expected] : cases) {
        stick->OnPointerDown(centre + Vector2(px, 0));
        EXPECT_NEAR(stick->Horizontal(), expected, 1e-4f) << px;
        stick->OnPointerUp();
    }
}

TEST_F(JoystickTest, PointerRoutingDrivesTheStick) {
    Pointer(PointerEvent::Type::Down, centre + Vector2(10, 0));
    Frames(1);
    Pointer(PointerEvent::Type::Move, centre + Vector2(0, 50));
    Frames(1);
    EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4f);
    EXPECT_NEAR(stick->Horizontal(), 0.0f, 1e-4f);
    // The handle shows the deflection (half the background radius, in reference pixels).
    EXPECT_NEAR(stick->handle->anchoredPosition.y, 50.0f, 1e-3f);
    // Dragging far outside still steers (the drag is captured).
    Pointer(PointerEvent::Type::Move, centre + Vector2(-500, 0));
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), -1.0f, 1e-4f);
    Pointer(PointerEvent::Type::Up, centre + Vector2(-500, 0));
    Frames(1);
    EXPECT_EQ(stick->Direction(), Vector2(0.0f));
}

TEST_F(JoystickTest, KeyboardDrivesTheSameValues) {
    struct Case {
        std::vector<const char*> keys;
        Vector2 expected;
    };
    const float d = 0.70710678f;
    // Opposite keys cancel out, and two perpendicular keys are normalised, so a diagonal is no
    // stronger than a straight push.
    const Case cases[] = {
        {{"Right"}, {1, 0}},  {{"D"}, {1, 0}},
        {{"Left"}, {-1, 0}},  {{"A"}, {-1, 0}},
        {{"Up"}, {0, 1}},     {{"W"}, {0, 1}},
        {{"Down"}, {0, -1}},  {{"S"}, {0, -1}},
        {{"W", "D"}, {d, d}}, {{"Left", "Right"}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE([&] {
            std::string keys;
            for (const char* k : c.keys) keys += (keys.empty() ? "" : "+") + std::string(k);
            return keys.empty() ? std::string("no key") : keys;
        }());
        for (auto* k : c.keys) Input::SetKey(k, true);
        EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4f);
        EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4f);
        for (auto* k : c.keys) Input::SetKey(k, false);
    }
    EXPECT_EQ(stick->Direction(), Vector2(0.0f));
}

TEST_F(JoystickTest, ScriptHoldOverridesAndReleases) {
    Input::SetKey("Left", true);
    // Left stays down under the hold, which shows that a zero hold hands control back to the
    // keyboard instead of centring the stick.
    stick->SetHeld({0, 1});
    EXPECT_EQ(stick->Direction(), Vector2(0, 1));
    stick->SetHeld({0, 0});
    EXPECT_EQ(stick->Direction(), Vector2(-1, 0)) << "released: keyboard again";
    Input::SetKey("Left", false);

    // {3, 4} has length 5 and is normalised to {0.6, 0.8}.
    VariableJoystick::SetHeldAll({3, 4});
    EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.8f, 1e-5f);
    // The shared hold reaches joysticks created later (the next scene's).
    GameObject& canvas2 = UiBuild::Canvas("Other");
    auto* later =
        UiBuild::Joystick(canvas2, "Joystick2", UiRect::Centered({0, 0}, {100, 100})).GetComponent<VariableJoystick>();
    EXPECT_NEAR(later->Vertical(), 0.8f, 1e-5f);
    // Ends the shared hold; with Left released above, nothing is left to deflect the later stick.
    VariableJoystick::SetHeldAll({0, 0});
    EXPECT_EQ(later->Direction(), Vector2(0.0f));
}
