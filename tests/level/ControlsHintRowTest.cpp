// The line naming the controls of play: it names what is left to learn, hides once every control it names was
// used (through the game's own keys, taps and drags) or after 30 s of play, and shows again at the next start.
#include "state/GameTestSupport.h"

#include "actors/MouseController.h"
#include "level/ControlsHintRow.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "state/ControlSettings.h"

#include <functional>
#include <string>

using gametest::GameTest;

namespace {
// Plays a level entered from the main menu and drives the hint line with the same keys, pointer
// events and pad buttons a player would use. What the line says and whether it can be seen are
// read apart, since the label keeps its text while the bar is hidden. The last test needs no level
// and checks the choice of place on plain rectangles.
class ControlsHintRowTest : public GameTest {
protected:
    void Play(int level) {
        UiInput::Install(); // drags reach the view as in the window
        PlayFromMainMenu(level);
    }
    // A bar that can't be found counts as hidden, and so does one whose parent is switched off.
    static bool LineShows() {
        GameObject* bar = GameObject::Find("ControlsHintBar");
        return bar && bar->activeInHierarchy();
    }
    // The line as it stands (also while it waits hidden for the moment).
    static std::string Line() { return UIManager::instance->GetComponent<ControlsHintRow>()->Label->text; }
    // The frame after the release runs with the key up, so two holds of one key in a row, as with
    // Escape below, count as two presses.
    static void Hold(const char* key, int frames = 2) {
        Input::SetKey(key, true);
        Frames(frames);
        Input::SetKey(key, false);
        Frames(1);
    }
    // Each event gets a frame of its own, so the press, the move and the release are not handled
    // together.
    static void Drag(Vector2 from, Vector2 to) {
        Input::QueuePointer({PointerEvent::Type::Down, from, 0});
        Frames(1);
        Input::QueuePointer({PointerEvent::Type::Move, to, 0});
        Frames(1);
        Input::QueuePointer({PointerEvent::Type::Up, to, 0});
        Frames(1);
    }
};
} // namespace

TEST_F(ControlsHintRowTest, EachControlUsedDropsOutAndTheLineHidesOnceAllWereUsed) {
    Play(1);
    ASSERT_TRUE(LineShows()) << "the line shows as play starts";
    EXPECT_EQ(Line(), "WASD move  drag look  E act  Space strike  Shift sprint  Esc pause");
    auto& mouse = *GamePlayHandler::instance->Player->GetComponent<MouseController>();
    struct Case {
        const char* named;
        std::function<void()> use;
    };
    // The order matters: after each use the loop expects every later entry to be named still, so
    // no use may also set off a control further down.
    const Case cases[] = {
        {"WASD move", [] { Hold("W", 10); }},
        {"drag look",
         [] {
             // On a 1280x720 screen this drags from (896, 360) to (1024, 360), in the right part
             // of the view.
             const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
             Drag({w * 0.7f, h * 0.5f}, {w * 0.8f, h * 0.5f});
         }},
        {"E act",
         [] {
             // The button is up only for this press and is hidden again before the next case.
             UIManager::instance->PickBtn->gameObject().SetActive(true);
             Hold("E");
             UIManager::instance->PickBtn->gameObject().SetActive(false);
         }},
        {"Space strike",
         [&mouse] {
             mouse.Stick->SetActive(true);
             Frames(1); // the weapon's button comes up
             Hold("Space");
         }},
        {"Shift sprint", [] { Hold("Left Shift"); }},
        {"Esc pause",
         [] {
             // The panel is checked between the two presses, as the second one is there to take
             // the pause back.
             Hold("Escape");
             EXPECT_TRUE(UIManager::instance->PausePanel->activeSelf());
             Hold("Escape");
         }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.named);
        // Without this check first, a control the line never named would pass as dropped out.
        ASSERT_NE(Line().find(c.named), std::string::npos) << Line();
        c.use();
        EXPECT_EQ(Line().find(c.named), std::string::npos) << "a used control drops out: " << Line();
        for (size_t j = i + 1; j < std::size(cases); ++j)
            EXPECT_NE(Line().find(cases[j].named), std::string::npos) << cases[j].named << " is still named";
        const bool last = i + 1 == std::size(cases);
        Frames(1);
        auto* row = UIManager::instance->GetComponent<ControlsHintRow>();
        EXPECT_EQ(row->done(), last);
        if (last) {
            EXPECT_FALSE(LineShows()) << "every control was used";
        }
    }
    Seconds(2.0);
    EXPECT_FALSE(LineShows()) << "it stays hidden";
}

TEST_F(ControlsHintRowTest, TheLineNamesTheKeysAndButtonsAsBound) {
    using A = ControlSettings::Action;
    // The four movement keys are read as one word in the order forward, left, back, right, hence
    // IJKL in place of WASD.
    ASSERT_EQ(ControlSettings::Bind(A::Forward, "I"), "");
    ASSERT_EQ(ControlSettings::Bind(A::Left, "J"), "");
    ASSERT_EQ(ControlSettings::Bind(A::Back, "K"), "");
    ASSERT_EQ(ControlSettings::Bind(A::Right, "L"), "");
    ASSERT_EQ(ControlSettings::Bind(A::Attack, "Left Ctrl"), "");
    // A pad binding leaves the keyboard's one alone: the line still says Shift sprint, and RB
    // shows once the pad is in use.
    ASSERT_EQ(ControlSettings::Bind(A::Sprint, "Pad RB"), "");
    Play(1);
    EXPECT_EQ(Line(), "IJKL move  drag look  E act  Left Ctrl strike  Shift sprint  Esc pause");
    // Y is none of the buttons the pad line names, so the press changes the naming without using
    // up a control.
    Gamepad::SetButton("y", true);
    Frames(1);
    Gamepad::SetButton("y", false);
    Frames(1);
    EXPECT_EQ(Line(), "L stick move  R stick look  A act  X strike  RB sprint  Start pause");
    Hold("I", 10);
    EXPECT_EQ(Line().find("move"), std::string::npos) << "the bound key counts as a use";
}

TEST_F(ControlsHintRowTest, ThirtySecondsOfPlayHideItAndTheNextLevelShowsItAgain) {
    Play(1);
    ASSERT_TRUE(LineShows());
    auto* row = UIManager::instance->GetComponent<ControlsHintRow>();
    // Play adds up to 29 + 2 = 31 s, past the limit of 30. Were the 5 s of pause counted, the
    // clock would stand at 34 s and the paused check would fail.
    Seconds(ControlsHintRow::ShownFor - 1.0);
    EXPECT_FALSE(row->done()) << "29 s in";
    // A pause stops the clock of play (the time scale): the line waits.
    UIManager::instance->PauseBtn();
    Seconds(5.0);
    EXPECT_FALSE(row->done()) << "paused";
    UIManager::instance->ResumeBtn();
    Seconds(2.0);
    EXPECT_TRUE(row->done());
    EXPECT_FALSE(LineShows()) << "after 30 s of play";
    UIManager::instance->NextBtn();
    Frames(3);
    // The next call goes through this pointer, so the test stops here if the level did not come
    // up.
    ASSERT_NE(GamePlayHandler::instance.get(), nullptr);
    GamePlayHandler::instance->SkipCutCam();
    Frames(2);
    EXPECT_EQ(GameManager::instance->LevelSelected, 2);
    EXPECT_TRUE(LineShows()) << "at the next level's start";
    EXPECT_EQ(Line(), "WASD move  drag look  E act  Space strike  Shift sprint  Esc pause");
}

// The choice of place: the current one while it is clear, else the first clear one, else none.
TEST(ControlsHintPlace, TheCurrentPlaceWhileClearElseTheFirstClearElseNone) {
    // The places span heights 0 to 20 and 200 to 220; each obstacle lies inside one of them, or
    // clear of both.
    const Rect low{0, 0, 100, 20}, top{0, 200, 100, 20};
    const Rect onLow{50, 10, 10, 10}, onTop{50, 205, 10, 10}, away{300, 300, 10, 10};
    struct Case {
        std::vector<Rect> obstacles;
        int current;
        int chosen;
    };
    // As the current place, -1 means none is taken yet; as the result, that none is clear. The
    // second case keeps place 1 though place 0 is clear too, so the line doesn't jump without
    // need.
    const Case cases[] = {
        {{away}, 0, 0}, {{away}, 1, 1},          {{onLow}, 0, 1},         {{onTop}, 1, 0},
        {{}, -1, 0},    {{onLow, onTop}, 0, -1}, {{onLow, onTop}, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlsHintRow::Choose({low, top}, c.obstacles, c.current), c.chosen)
            << "current " << c.current << " obstacles " << c.obstacles.size();
}
