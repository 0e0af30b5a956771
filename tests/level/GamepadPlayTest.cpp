// Pad play: each pad input moves and acts as its keyboard counterpart does, and losing the pad in play pauses.
#include "LevelTestSupport.h"

#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/ui/Text.h"

#include <functional>

using namespace level_test;

namespace {
class GamepadPlayTest : public LevelRigTest {
protected:
    // What an input left behind: where the mouse is, how it moves, and the panels and swings it caused.
    struct Outcome {
        Vector3 position;
        bool sprint = false;
        bool paused = false;
        int attacks = 0;
        int picks = 0;
    };
    using Steps = std::function<void()>;

    Outcome Run(int level, const Steps& steps) {
        Play(level);
        Handler().PlayerStick->SetActive(true);
        Ui().PickBtn->gameObject().SetActive(true);
        int picks = 0;
        Ui().PickBtn->onClick.AddListener([&] { ++picks; });
        Frames(1);
        steps();
        Frames(2);
        Outcome o;
        o.position = Player().transform().position();
        o.sprint = Mouse().isSprint;
        o.paused = Ui().PausePanel->activeSelf();
        o.attacks = Player().GetComponent<Animator>()->triggerCount("Attack");
        o.picks = picks;
        return o;
    }
    static void Hold(const char* key, int frames) {
        Input::SetKey(key, true);
        Frames(frames);
        Input::SetKey(key, false);
    }
    static void HoldPad(const char* button, int frames) {
        Gamepad::SetButton(button, true);
        Frames(frames);
        Gamepad::SetButton(button, false);
    }
};

TEST_F(GamepadPlayTest, PadInputsDoWhatTheirKeysDo) {
    struct Case {
        const char* what;
        Steps keys, pad;
    };
    const Case cases[] = {
        {"left stick forward as W", [] { Hold("W", 40); },
         [] {
             Gamepad::SetStick(Gamepad::Stick::Left, {0.0f, 1.0f});
             Frames(40);
             Gamepad::SetStick(Gamepad::Stick::Left, {0.0f, 0.0f});
         }},
        {"left stick diagonal as D and S",
         [] {
             Input::SetKey("D", true);
             Hold("S", 30);
             Input::SetKey("D", false);
         },
         [] {
             Gamepad::SetStick(Gamepad::Stick::Left, {0.70710678f, -0.70710678f});
             Frames(30);
             Gamepad::SetStick(Gamepad::Stick::Left, {0.0f, 0.0f});
         }},
        {"left bumper held as Shift held",
         [] {
             Input::SetKey("Left Shift", true);
             Hold("W", 30);
         },
         [] {
             Gamepad::SetButton("lb", true);
             Gamepad::SetStick(Gamepad::Stick::Left, {0.0f, 1.0f});
             Frames(30);
             Gamepad::SetStick(Gamepad::Stick::Left, {0.0f, 0.0f});
         }},
        {"X attacks as Space", [] { Hold("Space", 1); }, [] { HoldPad("x", 1); }},
        {"A presses the action shown as E", [] { Hold("E", 1); }, [] { HoldPad("a", 1); }},
        {"Start pauses as Escape", [] { Hold("Escape", 1); }, [] { HoldPad("start", 1); }},
        {"B pauses and resumes as Escape",
         [] {
             Hold("Escape", 1);
             Frames(1);
             Hold("Escape", 1);
         },
         [] {
             HoldPad("b", 1);
             Frames(1);
             HoldPad("b", 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome keys = Run(4, c.keys);
        Input::Reset();
        Outcome pad = Run(4, c.pad);
        Input::Reset();
        Gamepad::Reset();
        EXPECT_NEAR(pad.position.x, keys.position.x, 1e-3f);
        EXPECT_NEAR(pad.position.z, keys.position.z, 1e-3f);
        EXPECT_EQ(pad.sprint, keys.sprint);
        EXPECT_EQ(pad.paused, keys.paused);
        EXPECT_EQ(pad.attacks, keys.attacks);
        EXPECT_EQ(pad.picks, keys.picks);
    }
}

TEST_F(GamepadPlayTest, APadUnpluggedInPlayPauses) {
    Play(2);
    Gamepad::Connected();
    Gamepad::SetButton("lb", true);
    Gamepad::SetStick(Gamepad::Stick::Left, {0.0f, 1.0f});
    Frames(5);
    ASSERT_TRUE(Mouse().isSprint);
    Gamepad::Disconnected();
    Frames(2);
    EXPECT_TRUE(Ui().PausePanel->activeSelf());
    EXPECT_FALSE(Input::GetKey("Pad LB")) << "a lost pad holds nothing";
    EXPECT_EQ(Gamepad::stick(Gamepad::Stick::Left), Vector2(0.0f));
    // Plugged in and lost again while paused: it stays paused (no toggle back to play).
    Gamepad::Connected();
    Gamepad::Disconnected();
    Frames(2);
    EXPECT_TRUE(Ui().PausePanel->activeSelf());
}
TEST_F(GamepadPlayTest, TheHintRowNamesTheControlsOfTheDeviceUsedLast) {
    Play(2);
    GameObject* hint = GameObject::Find("ControlsHint");
    ASSERT_NE(hint, nullptr);
    auto text = [&] { return hint->GetComponent<Text>()->text; };
    EXPECT_NE(text().find("Shift"), std::string::npos) << "the keys until a pad is used";
    struct Case {
        const char* what;
        Steps use;
        const char* shows;
    };
    const Case cases[] = {
        {"a pad button", [] { HoldPad("y", 1); }, "LB sprint"},
        {"a key", [] { Hold("W", 1); }, "Shift sprint"},
        {"the pad's stick",
         [] {
             Gamepad::SetStick(Gamepad::Stick::Right, {1.0f, 0.0f});
             Frames(1);
             Gamepad::SetStick(Gamepad::Stick::Right, {0.0f, 0.0f});
         },
         "LB sprint"},
        {"a pointer press",
         [] {
             Input::QueuePointer({PointerEvent::Type::Down, {900.0f, 500.0f}, 0});
             Input::QueuePointer({PointerEvent::Type::Up, {900.0f, 500.0f}, 0});
         },
         "Shift sprint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.use();
        Frames(2);
        EXPECT_NE(text().find(c.shows), std::string::npos) << text();
    }
}
} // namespace
