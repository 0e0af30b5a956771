// The trace ends with its "quit" record, whatever the teardown of the last scene does.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

TEST(scenario, trace_ends_with_quit_when_quitting_in_a_cut_scene) {
    auto script = std::filesystem::path(HM_TEST_SOURCE_DIR) / "tests/scenarios/trace_quit_in_cut_scene.txt";
    ScenarioRun run = RunScenario(
        script,
        {"--pref", R"(GameData={"LevelCompleted":3,"CharacterUnlocked":[true,false,false],"FirstTime":false})"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_FALSE(run.trace.empty());
    bool sawTimeline = false;
    for (auto& r : run.trace)
        if (r.value("kind", "") == "anim" && r.value("param", "") == "timeline") sawTimeline = true;
    EXPECT_TRUE(sawTimeline); // the cut-scene was really playing
    EXPECT_EQ(run.trace.back().value("kind", ""), "quit");
    EXPECT_GT(run.trace.back().value("t", 0.0), 20.0);
}
