// The built game binary, headless, drives the harness's own test scene by script; its trace is checked line by line.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {
std::filesystem::path Script(const char* name) {
    return std::filesystem::path(HM_TEST_SOURCE_DIR) / "tests" / "scenarios" / "harness" / name;
}
} // namespace

TEST(scenario, HarnessDrivesItsTestScene) {
    ScenarioRun run = RunScenario(Script("drive.txt"), {"--test-scene", "--pref", "harness.count=0", "--seed", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_TRUE(run.badLines.empty()) << run.badLines.front();

    std::vector<std::string> taps;
    for (auto& r : run.Of("tap")) taps.push_back(r["name"].get<std::string>() + ":" + r["result"].get<std::string>());
    EXPECT_EQ(taps, (std::vector<std::string>{"PingButton:ok", "LockedButton:not-interactable",
                                              "NoSuchButton:not-found", "OpenButton:ok", "PingButton:blocked",
                                              "CloseButton:ok", "NextSceneButton:ok"}));

    std::vector<std::string> scenes;
    for (auto& r : run.Of("scene")) scenes.push_back(r["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"HarnessTest", "HarnessTest2"}));

    // The --pref write, the ping's write and the call's write, in order.
    std::vector<std::string> prefs;
    for (auto& r : run.Of("prefs"))
        if (r["key"] == "harness.count") prefs.push_back(r["value"]);
    EXPECT_EQ(prefs, (std::vector<std::string>{"0", "1", "11"}));

    std::vector<float> movement;
    for (auto& r : run.Of("anim"))
        if (r["param"] == "Movement") movement.push_back(r["value"]);
    EXPECT_EQ(movement, (std::vector<float>{0, 1, 0}));

    // Popup, its CloseButton and Banner are traced: their activation in the hierarchy is in the trace.
    std::vector<std::string> active;
    // (Only the test scene's own objects: the game binary may add traced survivors of its own.)
    const std::set<std::string> mine = {"Popup", "CloseButton", "Banner", "PingButton", "OpenButton"};
    for (auto& r : run.Of("active"))
        if (mine.count(r["object"])) active.push_back(r["object"].get<std::string>() + "=" + r["active"].dump());
    EXPECT_EQ(active, (std::vector<std::string>{"Popup=true", "CloseButton=true", "Popup=false", "CloseButton=false",
                                                "Banner=true"}));

    auto states = run.Of("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["scene"], "HarnessTest");
    EXPECT_EQ(states[0]["HarnessProbe"]["count"], 11);
    EXPECT_EQ(states[0]["timeScale"], 1.0);
    EXPECT_EQ(states[0]["frame"], 63) << "banner at 60, then 3 frames";
    EXPECT_NEAR(states[0]["t"].get<double>(), 63.0 / 60.0, 1e-6);

    bool paused = false, resumed = false;
    for (auto& r : run.Of("log")) {
        paused = paused || r["text"] == "probe paused";
        resumed = resumed || r["text"] == "probe resumed";
    }
    EXPECT_TRUE(paused && resumed);
    EXPECT_TRUE(run.Of("error").empty());
    EXPECT_EQ(run.trace.back()["kind"], "quit");
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(run.dir);
}

TEST(scenario, MissingScriptAndUnwritableTraceExitTwo) {
    ScenarioRun noScript = RunScenario(Script("no-such-file.txt"), {"--test-scene"});
    EXPECT_EQ(noScript.exitCode, 2);
    EXPECT_NE(noScript.stderrText.find("does not exist"), std::string::npos) << noScript.stderrText;
    // A path under a regular file can never be created.
    std::string unwritable = (Script("drive.txt") / "trace.jsonl").string();
    ScenarioRun badTrace = RunScenario(Script("drive.txt"), {"--test-scene", "--trace", unwritable});
    EXPECT_EQ(badTrace.exitCode, 2);
    EXPECT_NE(badTrace.stderrText.find("cannot write the trace file"), std::string::npos) << badTrace.stderrText;
    std::filesystem::remove_all(noScript.dir);
    std::filesystem::remove_all(badTrace.dir);
}
