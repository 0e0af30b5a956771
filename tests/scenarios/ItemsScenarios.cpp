// Items and doors in whole runs of the game: the door of the house switches the background music both ways.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

namespace {
std::filesystem::path Script(const char* name) {
    return std::filesystem::path(HM_TEST_SOURCE_DIR) / "tests" / "scenarios" / name;
}

// The clips the music source was started with, in order, from the first record that `from` accepts on.
std::vector<std::string> MusicAfter(const ScenarioRun& run, const std::string& logText) {
    std::vector<std::string> clips;
    bool on = false;
    for (const auto& r : run.trace) {
        if (r.value("kind", "") == "log" && r.value("text", "") == logText) on = true;
        if (!on || r.value("kind", "") != "audio" || r.value("action", "") != "play") continue;
        clips.push_back(r.value("clip", ""));
    }
    return clips;
}
} // namespace

TEST(scenario, items_door_switches_the_music_both_ways) {
    const std::string data = R"({"LevelCompleted":5,"Coins":0,"TotalScores":0,)"
                             R"("CharacterUnlocked":[true,false,false],"RemoveAds":false,"FirstTime":false})";
    ScenarioRun run = RunScenario(Script("items_door_music.txt"), {"--pref", "GameData=" + data});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<std::string> in = MusicAfter(run, "walking in");
    std::vector<std::string> out = MusicAfter(run, "walking out");
    ASSERT_GE(in.size(), 2u);
    EXPECT_EQ(in.front(), "GamePlayClipInside") << "through the door leading in";
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front(), "GamePlayClipOutside") << "back out through the door leading out";
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(run.dir);
}
