// Level play across runs: a level won by walking home is saved before it is reported, and the next run of the
// game finds the next level open.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {
// Wins a level in one run of the game and starts a second run on the same data folder to show that
// the progress was kept. The order of events in the first run is checked by position in the trace:
// FirstIndex finds the save, the analytics report and the pause, and the smaller index happened
// first. The second run must come after the first has ended, as it depends on what that one
// stored.
std::filesystem::path Script(const char* name) {
    return std::filesystem::path(HM_TEST_SOURCE_DIR) / "tests" / "scenarios" / name;
}

// Index in the trace of the first record that `match` accepts, or -1.
long FirstIndex(const ScenarioRun& run, const std::function<bool(const nlohmann::json&)>& match) {
    for (size_t i = 0; i < run.trace.size(); ++i)
        if (match(run.trace[i])) return static_cast<long>(i);
    return -1;
}
} // namespace

TEST(scenario, level_win_is_saved_then_reported_and_kept) {
    auto data = std::filesystem::temp_directory_path() /
                ("hm-level-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    ScenarioRun won = RunScenario(Script("level_walk_home.script"), {"--data-dir", data.string()});
    ASSERT_EQ(won.exitCode, 0) << won.stderrText;
    EXPECT_TRUE(won.Of("error").empty()) << won.Of("error").front().dump();
    // value() with a default lets records that lack a key pass through as non-matches instead of
    // throwing.
    long saved = FirstIndex(won, [](const nlohmann::json& r) {
        return r.value("kind", "") == "prefs" && r.value("key", "") == "GameData" &&
               r.value("value", "").find("\"LevelCompleted\":1") != std::string::npos;
    });
    // Leaving off the first letter matches both "Complete" and "complete", and dump() searches
    // every field of the record.
    long reported = FirstIndex(won, [](const nlohmann::json& r) {
        return r.value("kind", "") == "analytics" && r.dump().find("omplete") != std::string::npos;
    });
    // A record without a value counts as 1.0, normal speed, and so is not taken for a pause.
    long paused = FirstIndex(won, [&](const nlohmann::json& r) {
        return r.value("kind", "") == "timescale" && r.value("value", 1.0) < 0.001;
    });
    ASSERT_GE(saved, 0) << "the win is saved";
    // This also demands that the pause happened: without one `paused` is -1, and a `saved` of 0 or
    // more is not below it.
    EXPECT_LT(saved, paused) << "saved before the pause";
    ASSERT_GE(reported, 0) << "the win is reported";
    EXPECT_LT(saved, reported) << "saved before analytics hears of it";
    // Never reported as failed.
    EXPECT_EQ(FirstIndex(won,
                         [](const nlohmann::json& r) {
                             return r.value("kind", "") == "analytics" && r.dump().find("ail") != std::string::npos;
                         }),
              -1);

    ScenarioRun next = RunScenario(Script("level_progress_second_run.txt"), {"--data-dir", data.string()});
    ASSERT_EQ(next.exitCode, 0) << next.stderrText;
    EXPECT_TRUE(next.Of("error").empty()) << next.Of("error").front().dump();

    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(won.dir);
        std::filesystem::remove_all(next.dir);
        std::filesystem::remove_all(data);
    }
}
