/*
 * Runs whole scripts through the parser and the runner against the harness scene, then checks
 * trace records, failure messages and engine state. The fixture prepares networks, preferences,
 * input and the scene; Run then calls BeforeFrame and steps the engine in turn until the script
 * finishes, the game quits or a frame limit is reached. Timed-out waits and failed expectations
 * count as failures, while a mistaken call or a tap that does not land only leaves a record. Tests
 * of the windowed mode drive a runner of their own, since Run is headless.
 */
#include "AppTestSupport.h"

#include "platform/app/ScriptParser.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdServices.h"
#include "platform/ui/VariableJoystick.h"
#include "qa/HarnessTestScene.h"
#include "support/CaseName.h"

class ScriptRunnerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RegisterTestAdNetworks();
        PlayerPrefs::Close(); // a fresh memory store: the probe starts from 0
        UiInput::Install();
        HarnessTestScene::Register();
        // Comes last, because the scene must be registered and the old preferences closed before
        // the probe is created.
        SceneManager::LoadFirstScene();
    }
    void TearDown() override {
        AdServices::Reset();
        AppTest::TearDown();
    }
    // Runs the script to its end (or the game's quit) with a 60 fps fixed step; returns the failures.
    int Run(const std::string& script, int maxFrames = 5000) {
        std::vector<std::string> errors;
        auto cmds = ScriptParser::Parse(script, errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
        ScriptRunner runner(std::move(cmds), 60);
        runner.SetMessageSink([this](const std::string& m) { messages.push_back(m); });
        // The limit is 5000 frames, about 83 s of game time. Reaching it is not reported as a
        // failure, which HugeWaitTest relies on to look at a script that is still waiting.
        for (int i = 0; i < maxFrames; ++i) {
            runner.BeforeFrame();
            // A script that ends by asking to quit still gets the step below, so that the quit can
            // be carried through before Run returns. Leaving on finished() alone would skip that
            // step.
            if (runner.finished() && !Application::quitRequested()) break;
            Engine::Step(1.0f / 60.0f);
            if (Application::quitRequested()) break;
        }
        return runner.failures();
    }
    // Gives each tap as "name:result" in the order recorded. A tap that hits nothing has an empty
    // name and reads ":missed".
    std::vector<std::string> TapResults() const {
        std::vector<std::string> out;
        for (auto& r : Of("tap"))
            out.push_back(r.fields["name"].get<std::string>() + ":" + r.fields["result"].get<std::string>());
        return out;
    }
    // Gathers the messages of all runs within one test; Run does not clear it.
    std::vector<std::string> messages;
};

TEST_F(ScriptRunnerTest, WaitsCountFixedSteps) {
    EXPECT_EQ(Run("wait 0.5\nstate\nframes 3\nstate\nwait 0\nframes 0\nstate\nwait 0.01\nstate"), 0);
    auto states = Of("state");
    ASSERT_EQ(states.size(), 4u);
    // At 60 frames a second 0.5 s is 30 frames, 3 more make 33, and 0.01 s is 0.6 of a frame,
    // taken as one whole frame, which makes 34.
    EXPECT_EQ(states[0].fields["frame"], 30);
    EXPECT_EQ(states[1].fields["frame"], 33);
    EXPECT_EQ(states[2].fields["frame"], 33) << "zero waits take no frame";
    EXPECT_EQ(states[3].fields["frame"], 34) << "a part of a frame rounds up to one";
    EXPECT_EQ(states[0].fields["scene"], "HarnessTest");
    EXPECT_NEAR(states[0].fields["t"].get<double>(), 0.5, 1e-6);
}

TEST_F(ScriptRunnerTest, ScreenSetsTheSizeAndTheScaleOrTheHeadlessDensity) {
    struct Case {
        const char* line;
        int width, height;
        float scale;
    };
    // The order matters: the second row follows an explicit scale of 2 and must not keep it. The
    // headless density here is the height over 360, so 768 gives about 2.13, and 200 gives about
    // 0.56, which is raised to 1. For 1080 it would be 3, so the 1 in the third row shows that a
    // given scale wins.
    const Case cases[] = {
        {"screen 1024 768 2", 1024, 768, 2.0f},
        {"screen 1024 768", 1024, 768, 768.0f / 360.0f}, // without SCALE: the headless density again
        {"screen 1920 1080 1", 1920, 1080, 1.0f},
        {"screen 300 200", 300, 200, 1.0f}, // the headless density is at least one pixel per unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), 0);
        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        EXPECT_FLOAT_EQ(Screen::scale(), c.scale);
    }
}

TEST_F(ScriptRunnerTest, TapsGoThroughTheRealRouting) {
    // Three taps reach the button: the first, the one after the popup closes, and the one at 960
    // 740. The locked, missing and covered targets leave the count alone, hence 3 at the end. They
    // are not failures either, so Run still returns 0.
    EXPECT_EQ(Run("tap PingButton\n"
                  "tap LockedButton\n"
                  "tap Nope\n"
                  "tap OpenButton\n"
                  "tap PingButton\n" // the popup lies over it
                  "expect active contains Popup\n"
                  "tap CloseButton\n"
                  "tap PingButton\n"
                  "tapat 960 740\n"
                  "tapat 5 1075\n"
                  "expect HarnessProbe.count == 3\n"),
              0)
        << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(TapResults(), (std::vector<std::string>{"PingButton:ok", "LockedButton:not-interactable",
                                                      "Nope:not-found", "OpenButton:ok", "PingButton:blocked",
                                                      "CloseButton:ok", "PingButton:ok", "PingButton:ok", ":missed"}));
}

TEST_F(ScriptRunnerTest, TapsAreBlockedWhileTheBlockerHolds) {
    bool ad = true;
    UiInput::SetBlocker([&] { return ad; });
    Run("tap PingButton\ntapat 960 740");
    // A blocked tap still names what lies under the point: the tap by position is recorded as
    // PingButton too.
    EXPECT_EQ(TapResults(), (std::vector<std::string>{"PingButton:blocked", "PingButton:blocked"}));
}

TEST_F(ScriptRunnerTest, UntilWaitsForObjectsAndScenes) {
    // The numbers after the conditions are limits and not waits, since "until" ends as soon as its
    // condition holds. The last line shows that the limit may be left out.
    EXPECT_EQ(Run("expect active !contains Banner\n"
                  "until active Banner 2\n"
                  "state\n"
                  "tap NextSceneButton\n"
                  "until scene HarnessTest2 1\n"
                  "expect scene == HarnessTest2\n"
                  "tap BackButton\n"
                  "until scene HarnessTest\n"),
              0)
        << (messages.empty() ? "" : messages[0]);
    auto states = Of("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].fields["frame"], 60) << "the banner comes after 1 s of game time";
    EXPECT_EQ(states[0].fields["objects"]["Banner"], true);
    std::vector<std::string> scenes;
    for (auto& r : Of("scene")) scenes.push_back(r.fields["name"]);
    // The first entry is the load made by SetUp; the two taps add the others.
    EXPECT_EQ(scenes, (std::vector<std::string>{"HarnessTest", "HarnessTest2", "HarnessTest"}));
}

TEST_F(ScriptRunnerTest, TimedOutUntilFailsAndTheScriptGoesOn) {
    // Each timeout counts as one failure, but the script goes on: 0.5 s is 30 frames, so "state"
    // runs at frame 30.
    EXPECT_EQ(Run("until scene Nowhere 0.5\nstate\nuntil active Ghost 0.25\n"), 2);
    ASSERT_EQ(Of("state").size(), 1u);
    EXPECT_EQ(Of("state")[0].fields["frame"], 30);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "script line 1: until scene Nowhere timed out");
    EXPECT_EQ(messages[1], "script line 3: until active Ghost timed out");
    EXPECT_EQ(Of("error").at(0).fields["line"], 1);
}

TEST_F(ScriptRunnerTest, FailedExpectationNamesLineAndBothValues) {
    EXPECT_EQ(Run("state\nexpect HarnessProbe.count == 5\nexpect scene == HarnessTest\nexpect Nothing.here >= 1"), 2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "script line 2: expect HarnessProbe.count == 5 failed: actual 0");
    EXPECT_EQ(messages[1], "script line 4: expect Nothing.here >= 1 failed: actual missing");
}

TEST_F(ScriptRunnerTest, CallRunsOperationsByNameAndReportsMistakes) {
    // The two good calls add 4 and 1, giving the 5 expected at the end. The two mistaken ones
    // become error records, do not stop the script and are not counted as failures.
    EXPECT_EQ(Run("call Probe.Add 4\ncall Probe.Ping\ncall Probe.Nope\ncall Ghost.Add 1\n"
                  "expect HarnessProbe.count == 5"),
              0);
    auto errors = Of("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].fields["text"], "script line 3: call: no operation 'Nope' on 'Probe'");
    EXPECT_EQ(errors[1].fields["text"], "script line 4: call: no active object 'Ghost'");
}

TEST_F(ScriptRunnerTest, StickKeysAndAnimatorRecords) {
    // Every change of the stick or key is followed by a frame, so that it has reached the probe
    // before the next expectation reads it.
    EXPECT_EQ(Run("stick 0.6 0.8\nframes 1\nexpect HarnessProbe.stickY == 0.8\nstick 0 0\nframes 1\n"
                  "key D down\nframes 1\nexpect HarnessProbe.stickX == 1\nkey D up\nframes 1\n"
                  "expect HarnessProbe.stickX == 0"),
              0)
        << (messages.empty() ? "" : messages[0]);
    // The stick at 0.6 and 0.8 adds up to 1.4 and is cut to 1; the D key alone gives exactly 1.
    std::vector<float> movement;
    for (auto& r : Of("anim"))
        if (r.fields["param"] == "Movement") movement.push_back(r.fields["value"]);
    // Movement is |x| + |y| capped at 1: the hold (set before the first frame), release, the key, release.
    EXPECT_EQ(movement, (std::vector<float>{1, 0, 1, 0}));
    EXPECT_EQ(VariableJoystick::heldAll(), Vector2(0.0f));
}

TEST_F(ScriptRunnerTest, DragOnFreeScreenTurnsTheView) {
    float units = 0, pixels = 0;
    bool held = false;
    // An axis holds the movement of one frame, so the whole drag is the sum over its frames. The
    // held flag is kept once set, because the press is over by the time Run returns.
    Engine::AddPhaseHook(EnginePhase::Physics, [&] {
        units += Input::GetAxis("Mouse X");
        pixels += Input::GetAxis("Look Drag X");
        held = held || UiInput::lookHeld();
    });
    for (const char* button : {"", " right"}) {
        SCOPED_TRACE(button);
        // The hook is added once and stays for both drags, so its sums must start again from zero
        // for each.
        units = pixels = 0;
        held = false;
        // The two extra frames leave time for the release before lookHeld is checked.
        EXPECT_EQ(Run(std::string("drag 1000 900 1100 900 0.5") + button + "\nframes 2"), 0);
        EXPECT_NEAR(units, 10.0f, 1e-3f); // 100 px at 0.1 per pixel
        EXPECT_NEAR(pixels, 100.0f, 1e-3f);
        EXPECT_TRUE(held);
        EXPECT_FALSE(UiInput::lookHeld()) << "released at the end";
    }
}

TEST_F(ScriptRunnerTest, AppStateReachesComponents) {
    LogCapture log;
    // The frame in between lets the pause take hold before the app comes back to the foreground.
    Run("app background\nframes 1\napp foreground");
    EXPECT_TRUE(log.Contains("probe paused"));
    EXPECT_TRUE(log.Contains("probe resumed"));
    EXPECT_FALSE(Application::inBackground());
}

TEST_F(ScriptRunnerTest, AdsLinesSetTheNetworksAnswers) {
    Run("ads first init fail\nads second fill rewarded no\nads first fill interstitial SuperMed delay 2.5\n"
        "ads viewer close-early");
    const AdNetwork first = *AdNetworks::Find("first");
    const AdNetwork second = *AdNetworks::Find("second");
    EXPECT_EQ(AdPolicy::Init(first).kind, AdAnswer::Kind::No);
    EXPECT_EQ(AdPolicy::Init(second).kind, AdAnswer::Kind::Yes);
    // The script line named no tier, so its answer holds for all tiers of that format.
    EXPECT_EQ(AdPolicy::Fill(second, AdFormat::Rewarded, AdPolicy::kAllTiers).kind, AdAnswer::Kind::No);
    int tier = *AdNetworks::ParseTier(first, "SuperMed");
    // "delay 2.5" gives no answer of its own, so the answer stays Yes and only the latency
    // changes.
    AdAnswer a = AdPolicy::Fill(first, AdFormat::Interstitial, tier);
    EXPECT_EQ(a.kind, AdAnswer::Kind::Yes);
    EXPECT_FLOAT_EQ(a.latency, 2.5f);
    EXPECT_EQ(AdPolicy::Fill(first, AdFormat::Interstitial, tier - 1).kind, AdAnswer::Kind::Yes);
    EXPECT_EQ(AdPolicy::Viewer(), AdViewer::CloseEarly);
}

TEST_F(ScriptRunnerTest, AdsLinesNameWhateverNetworksTheGameRegistered) {
    const AdNetwork third = AdNetworks::Register("gamma", {"Gold", "Silver"});
    Run("ads gamma init fail\nads gamma fill interstitial Silver no");
    EXPECT_EQ(AdPolicy::Init(third).kind, AdAnswer::Kind::No);
    // Tiers are numbered in the order they were registered, Gold 0 and Silver 1, so only number 1
    // is refused.
    EXPECT_EQ(AdPolicy::Fill(third, AdFormat::Interstitial, 1).kind, AdAnswer::Kind::No);
    EXPECT_EQ(AdPolicy::Fill(third, AdFormat::Interstitial, 0).kind, AdAnswer::Kind::Yes);
    EXPECT_EQ(AdPolicy::Init(*AdNetworks::Find("first")).kind, AdAnswer::Kind::Yes);
}

TEST_F(ScriptRunnerTest, GameCommandsCanWaitWithATimeout) {
    auto started = std::make_shared<int64_t>(0);
    ScriptCommands::Register({
        .name = "settle",
        .run =
            [started](ScriptCall& call) {
                ScriptCommandResult r;
                *started = Time::frameCount();
                int64_t n = std::stoll(call.args.at(0));
                // The runner asks this again on later frames, after run has returned. The closure
                // therefore copies n and shares the start frame instead of referring to locals.
                r.until = [started, n] { return Time::frameCount() >= *started + n; };
                r.timeout = 1.0;
                return r;
            },
    });
    // The first settle starts at frame 0 and ends at 10. The second would need frame 610, but its
    // 1 s timeout is 60 frames, so it gives up at 70 and counts as the one failure.
    EXPECT_EQ(Run("settle 10\nstate\nsettle 600\nstate"), 1);
    auto states = Of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].fields["frame"], 10);
    EXPECT_EQ(states[1].fields["frame"], 70) << "given up after its 1 s timeout";
    EXPECT_EQ(messages.at(0), "script line 3: settle timed out");
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptAfterTheQuitLifecycle) {
    LogCapture log;
    Run("tap PingButton\nquit\nstate");
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_TRUE(Of("state").empty()) << "nothing runs after quit";
    // The count of 1 shows that the tap before the quit had taken effect when the probe was told.
    EXPECT_TRUE(log.Contains("probe saw quit with count 1"));
}

TEST_F(ScriptRunnerTest, InTheWindowWaitsCountMeasuredTime) {
    std::vector<std::string> errors;
    auto commands = ScriptParser::Parse("wait 1\nscreenshot shot.png\nstate\nuntil scene Nowhere 0.5\n", errors);
    // The runner is told 60 frames a second while the loop steps at 30, so counting fixed frames
    // and counting measured time give different results.
    ScriptRunner runner(std::move(commands), 60);
    runner.SetWindowed(true);
    int frames = 0;
    for (; frames < 500 && !runner.finished(); ++frames) {
        runner.BeforeFrame();
        // The script can finish inside BeforeFrame. Leaving here skips the increment, so only
        // stepped frames count: 30 for the wait and 15 for the timeout make 45.
        if (runner.finished()) break;
        Engine::Step(1.0f / 30.0f); // a 30 Hz display
    }
    auto states = Of("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].fields["frame"], 30) << "1 s at 30 Hz, not 60 frames";
    // The request is kept until someone takes it, even while later lines run, and taking it
    // empties it.
    EXPECT_EQ(runner.TakeScreenshotRequest(), std::optional<std::string>("shot.png"));
    EXPECT_EQ(runner.TakeScreenshotRequest(), std::nullopt);
    EXPECT_EQ(runner.failures(), 1);
    EXPECT_EQ(frames, 45) << "the 0.5 s timeout is 15 frames at 30 Hz";
}

TEST_F(ScriptRunnerTest, ScreenshotHeadlessIsAnErrorRecordOnly) {
    // The headless runner cannot take a picture, but the script goes on and no failure is counted.
    EXPECT_EQ(Run("screenshot shot.png\nstate"), 0);
    ASSERT_EQ(Of("error").size(), 1u);
    EXPECT_NE(Of("error")[0].fields["text"].get<std::string>().find("needs the window"), std::string::npos);
    EXPECT_EQ(Of("state").size(), 1u);
}

// The longest waits a script may hold (a day of game time; longer ones are refused when read) neither end at once
// nor time out.
class HugeWaitTest : public ScriptRunnerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HugeWaitTest, HoldsTheScript) {
    // The limit of 120 frames is 2 s of game time, far below each of these waits. If a wait
    // overflowed into a small or negative count, "state" would run within it and leave a record.
    EXPECT_EQ(Run(std::string(GetParam()) + "\nstate", 120), 0);
    EXPECT_TRUE(Of("state").empty()) << GetParam();
    EXPECT_TRUE(Of("error").empty()) << GetParam();
}
// Test names may hold only letters, digits and underscores, so the lines with their spaces go
// through CaseName.
INSTANTIATE_TEST_SUITE_P(Lines, HugeWaitTest,
                         ::testing::Values("wait 86400", "frames 86400000", "until scene Nowhere 86400",
                                           "until active Nothing 86400", "drag 0 0 1 1 86400"),
                         [](const auto& tp) { return hm_test::CaseName(tp.param); });

// `screenshot FILE marks` asks for the screen marks beside the picture; any other second word is refused when read.
TEST_F(ScriptRunnerTest, AScreenshotCanAskForTheScreenMarksBesideIt) {
    std::vector<std::string> errors;
    ScriptRunner runner(ScriptParser::Parse("screenshot a.png marks\nframes 1\nscreenshot b.png\n", errors), 60);
    ASSERT_TRUE(errors.empty());
    runner.SetWindowed(true);
    runner.BeforeFrame();
    // The marks flag belongs to the pending request, so it must be read before the request is
    // taken.
    EXPECT_TRUE(runner.screenshotMarks());
    EXPECT_EQ(runner.TakeScreenshotRequest(), std::optional<std::string>("a.png"));
    EXPECT_FALSE(runner.screenshotMarks()) << "taken with its request";
    // The "frames 1" in the script keeps the second screenshot from being asked for before the
    // first one is taken.
    for (int i = 0; i < 3 && !runner.finished(); ++i) {
        Engine::Step(1.0f / 60.0f);
        runner.BeforeFrame();
    }
    EXPECT_EQ(runner.TakeScreenshotRequest(), std::optional<std::string>("b.png"));
    EXPECT_FALSE(runner.screenshotMarks());

    ScriptParser::Parse("screenshot a.png all\n", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the second word can only be 'marks'"), std::string::npos) << errors[0];
}
