// The autopilot from a fresh install: every level won in one run, each within its time limit, through the menus
// first and the next-level button after that, following the guidance all the way.
#include "ScenarioSupport.h"

#include "level/LevelCatalog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace {
// A script in `dir`: the autopilot plays the `levels` levels in turn, each from where the last one ended: the
// menus for the first, then the next-level button of each complete panel.
std::filesystem::path EveryLevelScript(size_t levels, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    const auto path = dir / "autopilot_all_levels.script";
    std::ofstream out(path);
    out << "frames 1\n";
    for (size_t level = 0; level < levels; ++level)
        out << "call Autopilot.Begin " << level << "\nuntil active AutopilotDone 600\nexpect Autopilot.won == true\n"
            << "expect GameData.LevelCompleted == " << level + 1 << "\n";
    out << "quit\n";
    return path;
}
} // namespace

TEST(scenario, autopilot_wins_every_level_within_its_time) {
    auto records =
        LevelCatalog::Load((std::filesystem::path(HM_TEST_SOURCE_DIR) / "assets" / "levels" / "levels.json").string());
    ASSERT_FALSE(records.empty());
    const auto scriptDir =
        std::filesystem::temp_directory_path() / ("hm-autopilot-script-" + std::to_string(::getpid()));
    ScenarioRun run = RunScenario(EveryLevelScript(records.size(), scriptDir), {});
    std::filesystem::remove_all(scriptDir);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto results = run.Of("autopilot");
    ASSERT_EQ(results.size(), records.size());
    for (int level = 0; level < static_cast<int>(records.size()); ++level) {
        const auto& r = results[static_cast<size_t>(level)];
        EXPECT_EQ(r.value("level", -1), level);
        EXPECT_TRUE(r.value("won", false)) << r.dump();
        double seconds = r.value("seconds", 1e9);
        EXPECT_GT(seconds, 0.0) << r.dump();
        EXPECT_LT(seconds, records[static_cast<size_t>(level)].LevelTime) << "level " << level << ": " << r.dump();
        EXPECT_GT(r.value("health", 0), 0) << r.dump();
        // Guidance toward the current goal showed in every play frame that had one.
        EXPECT_DOUBLE_EQ(r.value("guided", 0.0), 100.0) << "level " << level << ": " << r.dump();
        // The camera kept the mouse in sight: hidden in at most 2 % of play frames, the cat fight too.
        EXPECT_LE(r.value("hidden", 100.0), 2.0) << "level " << level << ": " << r.dump();
        EXPECT_DOUBLE_EQ(r.value("limit", 0.0), records[static_cast<size_t>(level)].LevelTime) << r.dump();
        // The limits are set for a person following the screen (the eye-bot walks them in at most 70 %), so
        // near-optimal play takes a fifth to under a half of them; the tutorial outlasts its two 5 s hints.
        double share = 100.0 * seconds / records[static_cast<size_t>(level)].LevelTime;
        if (level == 0) {
            // Home is reached (the closing cut-scene starts) only after both hints.
            const auto& endCut = records[0].endCut;
            EXPECT_GT(seconds - (endCut ? endCut->duration : 0.0), 10.0) << r.dump();
        } else {
            EXPECT_GE(share, 20.0) << "level " << level << ": " << r.dump();
            EXPECT_LE(share, 45.0) << "level " << level << ": " << r.dump();
        }
    }
    // Played, never failed: no level-failed panel came up.
    for (const auto& a : run.Of("active"))
        EXPECT_FALSE(a.value("object", "") == "LevelFailed" && a.value("active", false)) << a.dump();
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(run.dir);
}
