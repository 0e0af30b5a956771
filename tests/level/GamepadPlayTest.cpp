// Pad play: each pad input moves and acts as its keyboard counterpart does, and losing the pad in play pauses.
#include "LevelTestSupport.h"

#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Text.h"

#include <functional>
#include <vector>

using namespace level_test;

namespace {
// Plays short sessions with scripted input and checks what a gamepad leads to in play, in the hint
// row and on the panels. The first test runs a key script and its pad script through the same
// steps and compares two snapshots, so neither needs fixed expected numbers. The panel tests drive
// the focus with pad presses and count clicks through listeners added to the real buttons. Input
// and Gamepad hold global state that outlives a script, so a script that leaves something held
// needs a reset before the next run.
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

    // Starts the level afresh, runs one script and takes the snapshot. The pick button is shown by
    // hand because no item is touched here, and its listener is what turns an action press into a
    // number. The frame before the script lets the shown controls take effect, and the two after
    // it let the last input act before anything is read.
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
        // A count instead of a yes or no, so one press that swings twice on one device differs
        // from a single swing on the other.
        o.attacks = Player().GetComponent<Animator>()->triggerCount("Attack");
        o.picks = picks;
        return o;
    }
    // Releases the key without running a frame, so the caller must step at least one more before
    // the release can be noticed. Run's two closing frames do this for the last key of a script.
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
    // Both scripts of a case must hold their input for the same number of frames, since the
    // distance walked is compared.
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
             // Each part is 1/√2, so the stick's vector has length 1: a full push halfway between
             // right and back. Equal end positions then mean that D and S together walk no faster
             // than one full stick push.
             Gamepad::SetStick(Gamepad::Stick::Left, {0.70710678f, -0.70710678f});
             Frames(30);
             Gamepad::SetStick(Gamepad::Stick::Left, {0.0f, 0.0f});
         }},
        {"left bumper held as Shift held",
         [] {
             // Shift is left held, as lb is in the pad script, because the sprint flag is read
             // after the script has ended. Releasing either here would lose what the case
             // compares.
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
             // A frame with the key up separates the two presses. Without it Escape would go down
             // again before its release was seen and could count as one long press.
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
        // Clears what the key script left held, such as Shift, so that it cannot help the pad run
        // that follows.
        Input::Reset();
        Outcome pad = Run(4, c.pad);
        Input::Reset();
        Gamepad::Reset();
        // Only the floor axes are compared, with a tolerance of a thousandth because the stick's
        // diagonal is a rounded number.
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
    // Proves that the held bumper reached the mouse. Otherwise the later check that nothing is
    // held could pass without the pad having done anything.
    ASSERT_TRUE(Mouse().isSprint);
    Gamepad::Disconnected();
    Frames(2);
    EXPECT_TRUE(Ui().PausePanel->activeSelf());
    EXPECT_FALSE(Input::GetKey("Pad LB")) << "a lost pad holds nothing";
    EXPECT_EQ(Gamepad::stick(Gamepad::Stick::Left), Vector2(0.0f));
    // Plugged in and lost again while paused: it stays paused (no toggle back to play).
    Gamepad::Connected();
    // Both events come before the next frame, with the pause panel already open. A loss that
    // toggled the pause would close the panel here.
    Gamepad::Disconnected();
    Frames(2);
    EXPECT_TRUE(Ui().PausePanel->activeSelf());
}
TEST_F(GamepadPlayTest, TheHintRowNamesTheControlsOfTheDeviceUsedLast) {
    Play(2);
    GameObject* hint = GameObject::Find("ControlsHint");
    ASSERT_NE(hint, nullptr);
    // Reads the component anew on each call, because the row's words change while the test runs.
    auto text = [&] { return hint->GetComponent<Text>()->text; };
    EXPECT_NE(text().find("Shift"), std::string::npos) << "the keys until a pad is used";
    struct Case {
        const char* what;
        Steps use;
        const char* shows;
    };
    // The order matters: pad and non-pad inputs take turns, so each case has to change the row the
    // previous one left. Two pad cases in a row would let the second pass without doing anything.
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
             // Press and release are queued together, and the loop's Frames(2) is what delivers
             // them.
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

// The panels that interrupt play, by a pad alone: the d-pad walks their buttons in reading order, A presses the
// focused one, and A on a panel never also presses the play action under it.
struct PanelCase {
    const char* panel;
    void (UIManager::*open)();
    std::vector<std::string> order;
};
// Other tests pick panels by index, 0 for pause, 1 for complete and 2 for failed, so a new panel
// belongs at the end.
const PanelCase kPanels[] = {
    {"PausePanel", &UIManager::PauseBtn, {"ResumeBtn", "MainMenuBtn", "RestartBtn"}},
    {"LevelCompletePanel", &UIManager::OpenLevelComplete, {"MainMenuBtn", "NextBtn", "RestartBtn"}},
    {"LevelFailed", &UIManager::OpenLevelFail, {"RestartBtn", "MainMenuBtn"}},
    {"WatchVideoPanel", &UIManager::OpenWatchVideoPanel, {"WatchVideo", "NoThanks"}},
};

class PanelFocusTest : public GamepadPlayTest {
protected:
    // The extra frame after the release lets it be seen, so two calls with the same button count
    // as two presses.
    static void PadPress(const char* button) {
        HoldPad(button, 1);
        Frames(1);
    }
    // Throws because an ASSERT can only be used in a function returning void, and this one must
    // return a reference. The panel is looked up on each call, so no pointer is kept across a
    // reopened screen.
    static FocusNavigator& Navigator(const PanelCase& c) {
        GameObject* panel = Find(c.panel);
        if (!panel || !panel->GetComponent<FocusNavigator>()) throw std::runtime_error("no focus on the panel");
        return *panel->GetComponent<FocusNavigator>();
    }
    static std::string Focused(const PanelCase& c) {
        Button* b = Navigator(c).focused();
        return b ? b->gameObject().name : "";
    }
    // Opens the panel over play with the pick action showing, so a stray A would press it.
    void Open(const PanelCase& c, int& picks) {
        Play(1);
        Ui().PickBtn->gameObject().SetActive(true);
        // The listener writes to the caller's counter by reference, so that counter must outlive
        // the presses made on this screen.
        Ui().PickBtn->onClick.AddListener([&] { ++picks; });
        Frames(1);
        (Ui().*c.open)();
        Seconds(1.0);
    }
};

TEST_F(PanelFocusTest, TheDpadWalksEachPanelsButtonsInReadingOrder) {
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.panel);
        int picks = 0;
        Open(c, picks);
        EXPECT_EQ(Focused(c), "") << "no focus before the pad is used";
        PadPress("a"); // the first press only shows the focus
        std::vector<std::string> visited{Focused(c)};
        // Starts at 1 because the A press has already shown the first button. On the pause panel
        // two downs follow, giving ResumeBtn, MainMenuBtn, RestartBtn.
        for (size_t i = 1; i < c.order.size(); ++i) {
            PadPress("down");
            visited.push_back(Focused(c));
            GameObject* ring = Find("FocusRing");
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(ring->parent(), &Navigator(c).focused()->gameObject()) << "the ring shows on the focus";
        }
        EXPECT_EQ(visited, c.order);
        // Right and left step through the same ring of buttons as the vertical directions: right
        // from the last gives the first, and left from there gives the last again.
        PadPress("right");
        EXPECT_EQ(Focused(c), c.order.front()) << "past the last it wraps to the first";
        PadPress("left");
        EXPECT_EQ(Focused(c), c.order.back());
        EXPECT_EQ(picks, 0) << "A on a panel does not act in play";
    }
}

TEST_F(PanelFocusTest, APressesTheFocusedButtonAndOnlyThatOne) {
    for (const PanelCase& c : kPanels) {
        for (size_t target = 0; target < c.order.size(); ++target) {
            SCOPED_TRACE(std::string(c.panel) + " " + c.order[target]);
            int picks = 0;
            // Reopened for every target, because pressing a button may close the panel or leave
            // the screen.
            Open(c, picks);
            std::vector<int> clicks(c.order.size(), 0);
            for (size_t i = 0; i < c.order.size(); ++i) {
                Button* button = nullptr;
                for (Button* b : Navigator(c).gameObject().GetComponentsInChildren<Button>())
                    if (b->gameObject().name == c.order[i]) button = b;
                ASSERT_NE(button, nullptr);
                // The index is captured by value so each listener keeps its own slot. For target 2
                // on the pause panel the clicks must end as {0, 0, 1}.
                button->onClick.AddListener([&clicks, i] { ++clicks[i]; });
            }
            PadPress("a");
            for (size_t i = 0; i < target; ++i) PadPress("down");
            ASSERT_EQ(Focused(c), c.order[target]);
            PadPress("a");
            std::vector<int> expected(c.order.size(), 0);
            expected[target] = 1;
            EXPECT_EQ(clicks, expected);
            // Gives an A that leaked through the closing panel time to reach the pick button
            // before the count is read.
            Frames(3);
            EXPECT_EQ(picks, 0) << "the A that pressed a panel button does not act in play too";
        }
    }
}

TEST_F(PanelFocusTest, PadOnlyPlayerLeavesResumesRestartsAndMovesOn) {
    struct Case {
        const PanelCase* panel;
        const char* button;
        const char* scene; // where the press leads
        int level;         // the level selected afterwards
        bool reloads;      // the gameplay screen is rebuilt
    };
    const Case cases[] = {
        {&kPanels[0], "ResumeBtn", "GamePlay", 1, false},  {&kPanels[0], "MainMenuBtn", "MainMenu", 1, true},
        {&kPanels[0], "RestartBtn", "GamePlay", 1, true},  {&kPanels[1], "NextBtn", "GamePlay", 2, true},
        {&kPanels[1], "MainMenuBtn", "MainMenu", 1, true}, {&kPanels[2], "RestartBtn", "GamePlay", 1, true},
        {&kPanels[2], "MainMenuBtn", "MainMenu", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel->panel) + " " + c.button);
        int picks = 0;
        Open(*c.panel, picks);
        GameObject::Create("OldScreenMarker"); // goes with the screen it was made in
        PadPress("a");
        // Four steps are enough to go round the longest panel, which has three buttons, and the
        // limit ends the search if the button is never focused.
        for (int i = 0; i < 4 && Focused(*c.panel) != c.button; ++i) PadPress("down");
        ASSERT_EQ(Focused(*c.panel), c.button);
        PadPress("a");
        Seconds(0.5);
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
        EXPECT_EQ(GameManager::instance->LevelSelected, c.level);
        // The marker is gone exactly when its screen was replaced. This tells a restart from a
        // resume, which both end in the GamePlay scene.
        EXPECT_EQ(Find("OldScreenMarker") == nullptr, c.reloads);
        if (!c.reloads) {
            EXPECT_FALSE(Ui().PausePanel->activeSelf());
            EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        }
        EXPECT_EQ(picks, 0);
    }
}

TEST_F(PanelFocusTest, BAndStartStillResumeFromPause) {
    for (const char* button : {"b", "start"}) {
        SCOPED_TRACE(button);
        int picks = 0;
        Open(kPanels[0], picks);
        PadPress("a");
        // If B or Start pressed the focused button instead, the scene would become MainMenu and
        // the check below would fail.
        PadPress("down"); // the focus on Home does not change what B and Start do
        PadPress(button);
        EXPECT_FALSE(Ui().PausePanel->activeSelf());
        EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
    }
}

TEST_F(PanelFocusTest, OutsidePanelsAStillActs) {
    int picks = 0;
    Play(1);
    Ui().PickBtn->gameObject().SetActive(true);
    Ui().PickBtn->onClick.AddListener([&] { ++picks; });
    Frames(1);
    PadPress("a");
    EXPECT_EQ(picks, 1);
    // Paused by a direct call, so the B press is the first pad input the panel sees. A panel that
    // kept hold of A after closing would leave the count at 1.
    Ui().PauseBtn();
    Frames(2);
    PadPress("b"); // resumed by B: the next A acts in play again
    PadPress("a");
    EXPECT_EQ(picks, 2);
}
} // namespace
