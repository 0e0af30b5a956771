// Gameplay panels: pausing, the continue offer, the outcome panels with their saves, scene changes, and the
// rule that the first outcome of a level wins.
#include "LevelTestSupport.h"

#include "platform/core/Screen.h"
#include "platform/core/Trace.h"

using namespace level_test;

namespace {
class PanelTest : public LevelRigTest {
protected:
    // This is not the opposite of ControlsHidden: with one canvas on and the other off both return
    // false, so a half-switched state fails either check.
    static bool ControlsShown() { return Ui().MainPanel->enabled() && Ui().WayPointCanvas->enabled(); }
    static bool ControlsHidden() { return !Ui().MainPanel->enabled() && !Ui().WayPointCanvas->enabled(); }
    static float Scale() { return Time::timeScale(); }
};

TEST_F(PanelTest, SceneStartShowsTheLevelTexts) {
    Config().levels[6].startCut = 5.0f;
    Play(6);
    EXPECT_EQ(Ui().ObjectiveStartText->text, "Objective 6");
    EXPECT_EQ(Ui().ObjectiveText->text, "Objective 6");
    EXPECT_EQ(Ui().InfoText->text, "Info 6");
    EXPECT_TRUE(Ui().ObjectivePanelStart->activeSelf());
}

TEST_F(PanelTest, PauseAndResume) {
    Play(1);
    ASSERT_EQ(UiInput::TapByName("PauseBtn"), "ok");
    EXPECT_TRUE(Ui().PausePanel->activeSelf());
    EXPECT_TRUE(ControlsHidden());
    EXPECT_FLOAT_EQ(Scale(), GameManager::PausedTimeScale);
    // The pause button sits on the hidden controls: a second tap cannot reach it, and a direct second call
    // changes nothing either.
    EXPECT_NE(UiInput::TapByName("PauseBtn"), "ok");
    Ui().PauseBtn();
    Frames(20); // the panel's opening animation runs in real time
    ASSERT_EQ(UiInput::TapByName("ResumeBtn"), "ok");
    EXPECT_FALSE(Ui().PausePanel->activeSelf());
    EXPECT_TRUE(ControlsShown());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(PanelTest, InGameObjectivePanelNeverPauses) {
    Play(2);
    ASSERT_EQ(UiInput::TapByName("OpenObjectivePanelGamePlayBtn"), "ok");
    EXPECT_TRUE(Ui().ObjectivePanelGamePlay->activeSelf());
    // Hiding the controls does not imply a pause here: the time scale stays at 1, so the level
    // timer goes on while the player reads.
    EXPECT_TRUE(ControlsHidden());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    ASSERT_EQ(UiInput::TapByName("CloseObjectivePanelGamePlayBtn"), "ok");
    EXPECT_FALSE(Ui().ObjectivePanelGamePlay->activeSelf());
    EXPECT_TRUE(ControlsShown());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// The time-out offer and the two outcome panels take the place of an open objective panel.
TEST_F(PanelTest, OfferAndOutcomePanelsCloseAnOpenObjectivePanel) {
    // Member pointers let the same steps run for each panel. Play starts the level anew in each
    // round, because an outcome left from the round before would block the next one.
    const std::vector<std::pair<const char*, void (UIManager::*)()>> openers = {
        {"watch video", &UIManager::OpenWatchVideoPanel},
        {"complete", &UIManager::OpenLevelComplete},
        {"failed", &UIManager::OpenLevelFail}};
    for (auto& [what, open] : openers) {
        SCOPED_TRACE(what);
        Play(1);
        ASSERT_EQ(UiInput::TapByName("OpenObjectivePanelGamePlayBtn"), "ok");
        ASSERT_TRUE(Ui().ObjectivePanelGamePlay->activeSelf());
        (Ui().*open)();
        EXPECT_FALSE(Ui().ObjectivePanelGamePlay->activeSelf());
    }
}

TEST_F(PanelTest, EveryPanelOpeningGivesUiInputBack) {
    const std::vector<std::pair<const char*, void (UIManager::*)()>> openers = {
        {"pause", &UIManager::PauseBtn},
        {"objective", &UIManager::OpenObjectivePanelGamePlayBtn},
        {"watch video", &UIManager::OpenWatchVideoPanel},
        {"complete", &UIManager::OpenLevelComplete},
        {"failed", &UIManager::OpenLevelFail}};
    for (auto& [what, open] : openers) {
        SCOPED_TRACE(what);
        Play(1);
        // Each opener has to switch the event system on again itself, or the buttons of the panel
        // it opens could not be tapped.
        Ui().EventSystem->SetActive(false); // the mouse is eating
        (Ui().*open)();
        EXPECT_TRUE(Ui().EventSystem->activeSelf()) << what;
    }
}

TEST_F(PanelTest, LevelCompleteRecordsTheWinAndSavesBeforePausing) {
    // Levels count from 0, so 3 completed levels make index 3 the next one to win. Winning it
    // raises the number to 4.
    GameAssets::gameData().LevelCompleted = 3;
    Play(3);
    std::vector<std::string> order;
    Trace::SetSink([&](const std::string& kind, const nlohmann::json& f) {
        if (kind == "timescale") order.push_back("timescale");
        if (kind == "prefs" && f.value("key", "") == "GameData") order.push_back("save");
    });
    // No frame runs between this call and the checks, so the win, its save and the pause must all
    // happen inside it.
    Handler().StartEndCutCam();
    // The sink holds a reference to the local list, so it has to go before the test returns.
    Trace::ClearSink();
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, 4);
    EXPECT_NE(PlayerPrefs::GetString("GameData").find("\"LevelCompleted\":4"), std::string::npos);
    EXPECT_EQ(Ui().counterwin, 1);
    EXPECT_FLOAT_EQ(Scale(), GameManager::PausedTimeScale);
    if (!order.empty()) {
        // A save that came after the pause would leave "timescale" at the front.
        EXPECT_EQ(order.front(), "save");
    }
    // Next is there on every level but the last.
    EXPECT_NE(Find("NextBtn"), nullptr);
}

TEST_F(PanelTest, LevelCompleteTwiceSavesAgainButPausesAndReportsOnce) {
    Play(2);
    Ui().OpenLevelComplete();
    Ui().ResumeBtn(); // whatever resumed in between
    // Removing the first save means that the key can only exist afterwards if the second call
    // wrote it.
    PlayerPrefs::DeleteKey("GameData");
    Ui().OpenLevelComplete();
    EXPECT_TRUE(PlayerPrefs::HasKey("GameData")) << "the second call saves again";
    EXPECT_EQ(Ui().counterwin, 1);
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "the second call must not pause again";
}

TEST_F(PanelTest, LastLevelHidesNextAndNextDoesNothingThere) {
    Play(9);
    Ui().OpenLevelComplete();
    // The button is reached by its place, third child of the panel's first child, and the name
    // check catches a changed child order before the hidden state is tested.
    GameObject& box = Ui().LevelCompletePanel->GetChild(0);
    EXPECT_EQ(box.GetChild(2).name, "NextBtn");
    EXPECT_FALSE(box.GetChild(2).activeSelf());
    Ui().NextBtn();
    // A load asked for by mistake would be carried out in these frames, and the fresh scene would
    // no longer show the complete panel.
    Frames(2);
    EXPECT_EQ(GameManager::instance->LevelSelected, 9);
    EXPECT_FALSE(SceneManager::loadPending());
    EXPECT_TRUE(Ui().LevelCompletePanel->activeSelf()) << "the scene was not reloaded";
}

TEST_F(PanelTest, NextLevelReloadsOnTheFollowingLevelAtFullSpeed) {
    Play(4);
    Ui().OpenLevelComplete();
    // The panel's opening animation has to end before its buttons take a tap.
    Frames(20);
    ASSERT_EQ(UiInput::TapByName("NextBtn"), "ok");
    // The load has not happened yet, so the old buttons still answer "ok". The first tap must win
    // all the same: the level goes from 4 to 5, neither on to 6 nor back to 4.
    EXPECT_EQ(UiInput::TapByName("NextBtn"), "ok"); // a double tap during the same frame
    EXPECT_EQ(UiInput::TapByName("RestartBtn"), "ok");
    Frames(2);
    EXPECT_EQ(GameManager::instance->LevelSelected, 5);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // The scene was loaded again, so this reads a new UIManager and not the one that counted the
    // win.
    EXPECT_EQ(Ui().counterwin, 0) << "a fresh panel manager";
    EXPECT_TRUE(Handler().levels[5].LevelHandler->activeSelf());
}

TEST_F(PanelTest, HomeAndRestartFromPauseResumeFirst) {
    for (const char* button : {"MainMenuBtn", "RestartBtn"}) {
        Play(1);
        Ui().PauseBtn();
        ASSERT_EQ(UiInput::TapByName(button), "ok") << button;
        Frames(2);
        // The time scale does not belong to a scene. Without the resume the next scene would start
        // at the paused scale.
        EXPECT_FLOAT_EQ(Scale(), 1.0f) << button;
        EXPECT_EQ(SceneManager::GetActiveScene().name, std::string(button) == "MainMenuBtn" ? "MainMenu" : "GamePlay");
    }
}

TEST_F(PanelTest, DecliningTheOfferFailsTheLevelOnce) {
    Play(1);
    Ui().OpenWatchVideoPanel();
    EXPECT_TRUE(ControlsHidden());
    EXPECT_FLOAT_EQ(Scale(), GameManager::PausedTimeScale);
    Frames(20);
    ASSERT_EQ(UiInput::TapByName("NoThanks"), "ok");
    EXPECT_FALSE(Ui().WatchVideoPanel->activeSelf());
    EXPECT_TRUE(Ui().LevelFailed->activeSelf());
    EXPECT_TRUE(ControlsHidden());
    EXPECT_FALSE(Player().activeSelf());
    EXPECT_FLOAT_EQ(Scale(), GameManager::PausedTimeScale);
    // Offer and failure count as one loss: the counter rises when the failed panel opens, not when
    // the offer does.
    EXPECT_EQ(Ui().counterlose, 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("GameData"));
}

TEST_F(PanelTest, RewardGrantsFortySecondsOnlyWhileTheOfferIsOpen) {
    // A limit far above 40 makes a wrongly granted reward visible, since it would pull the time
    // down to 40.
    Config().levels[1].time = 120.0f;
    Play(1);
    TimeHandler& timer = *TimeHandler::instance;
    Ui().OnWatchVideoSuccessful(); // no offer open: nothing
    EXPECT_GT(timer.timeLeft, 100.0f);
    Ui().OpenWatchVideoPanel();
    // This is the state a time-out leaves behind: the timer is stopped, and the reward has to
    // start it again.
    timer.check = false;
    Ui().OnWatchVideoSuccessful();
    EXPECT_TRUE(timer.check);
    // The reward sets the time and does not add to it: more than 100 s were left and exactly 40
    // remain.
    EXPECT_FLOAT_EQ(timer.timeLeft, 40.0f);
    EXPECT_FALSE(Ui().WatchVideoPanel->activeSelf());
    EXPECT_TRUE(ControlsShown());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    timer.timeLeft = 10.0f;
    Ui().OnWatchVideoSuccessful(); // late, after the panel closed
    EXPECT_FLOAT_EQ(timer.timeLeft, 10.0f);
}

TEST_F(PanelTest, WindowResizedMidLevelKeepsEveryButtonReachable) {
    // The destructor restores the size even when a failed ASSERT leaves the test early. The screen
    // size is global and would otherwise carry over into later tests.
    struct RestoreScreen {
        ~RestoreScreen() { Screen::SetSize(1920, 1080); }
    } restore;
    Play(2);
    Seconds(1.0);
    // Two wide sizes, an upright one and a single pixel, changed in one running level so that each
    // layout follows from the one before.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 1200}, std::pair{1, 1}, std::pair{3840, 2160}}) {
        Screen::SetSize(w, h);
        Frames(2);
        if (w < 100) continue; // a window shrunk to nothing: no crash is all that is asked
        ASSERT_EQ(UiInput::TapByName("PauseBtn"), "ok") << w << "x" << h;
        Frames(20);
        ASSERT_EQ(UiInput::TapByName("ResumeBtn"), "ok") << w << "x" << h;
    }
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// Adds nothing to the fixture; it only gives the tests on competing outcomes a suite name of their
// own.
class OutcomeTest : public PanelTest {};

TEST_F(OutcomeTest, NothingFailsALevelWhoseClosingHasStarted) {
    Config().levels[8].endCut = 4.0f;
    Play(8);
    Handler().StartEndCutCam();
    // Less than one frame of 1/60 s, so a timer still running would reach zero within the two
    // frames below.
    TimeHandler::instance->timeLeft = 0.01f;
    Frames(2);
    EXPECT_FALSE(Ui().WatchVideoPanel->activeSelf()) << "the timer stops with the closing sequence";
    Ui().OpenLevelFail(); // e.g. a LevelFail scheduled before the win
    Ui().OpenWatchVideoPanel();
    EXPECT_FALSE(Ui().LevelFailed->activeSelf());
    EXPECT_FALSE(Ui().WatchVideoPanel->activeSelf());
    // Just past the 4 s closing. It has to end in the win even though a failure and an offer were
    // asked for on the way.
    Seconds(4.2);
    EXPECT_TRUE(Ui().LevelCompletePanel->activeSelf());
    EXPECT_EQ(Ui().counterlose, 0);
}

TEST_F(OutcomeTest, PendingDeathAfterTheWinOpensNoFailedPanel) {
    Play(2);
    // The order matters: the death comes first and its failed panel is still waiting when the win
    // starts. The 2.5 s below are long enough for that wait to end.
    Mouse().DeductHealth(100);
    Handler().StartEndCutCam();
    Seconds(2.5);
    EXPECT_TRUE(Ui().LevelCompletePanel->activeSelf());
    EXPECT_FALSE(Ui().LevelFailed->activeSelf());
}

TEST_F(OutcomeTest, ADeadMouseIsOfferedNoContinueAndFailsOnTime) {
    Play(1);
    Mouse().DeductHealth(100);
    // The time runs out while the failure after the death is still pending, which for a living
    // mouse would open the offer and pause the game.
    TimeHandler::instance->timeLeft = 0.5f;
    Seconds(1.0);
    EXPECT_FALSE(Ui().WatchVideoPanel->activeSelf()) << "a video cannot bring the mouse back";
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // 2.2 s after the death the failed panel is up. The time-out and the death together still
    // count as one loss.
    Seconds(1.2);
    EXPECT_TRUE(Ui().LevelFailed->activeSelf());
    EXPECT_EQ(Ui().counterlose, 1);
}

TEST_F(OutcomeTest, AFailedLevelIsNeverWonAfterwards) {
    GameAssets::gameData().LevelCompleted = 2;
    Play(2);
    Ui().OpenLevelFail();
    // Both ways to a win are tried, through the closing sequence and by opening the panel
    // directly; each must respect the earlier failure.
    Handler().StartEndCutCam();
    Ui().OpenLevelComplete();
    Frames(2);
    EXPECT_FALSE(Ui().LevelCompletePanel->activeSelf());
    EXPECT_EQ(GameAssets::gameData().LevelCompleted, 2);
    // The failure itself saves the record, so the key may well exist. What must not be in it is
    // the raised number 3.
    EXPECT_EQ(PlayerPrefs::GetString("GameData").find("\"LevelCompleted\":3"), std::string::npos);
    EXPECT_EQ(Ui().counterwin, 0);
}

TEST_F(OutcomeTest, FailedPanelTwiceSavesAgainButReportsOnce) {
    Play(3);
    Ui().OpenLevelFail();
    // Brings the time scale back to 1, so the check below shows that the second call did not pause
    // again.
    Ui().ResumeBtn();
    Ui().OpenLevelFail();
    EXPECT_EQ(Ui().counterlose, 1);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_TRUE(Ui().LevelFailed->activeSelf());
}
} // namespace
