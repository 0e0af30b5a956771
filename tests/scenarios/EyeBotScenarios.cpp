// `--eyebot N` and `--eyebot-sprint N`: the eye-bot plays the level from a fresh install, prints its one line,
// writes the same figures as its trace record, and quits.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

// Runs the game headless with the eye-bot options and reads the result from the EYEBOT line on its
// standard output. The first test holds the whole line to its format and compares it with the
// trace record, without asking for a win; the second checks that two bots at once are refused. The
// last one does ask for a win, on ten levels both walking and sprinting, and passes in a save so
// that the later levels can be started directly. Every run has its own data folder, so no progress
// carries over from one to the next.
TEST(scenario, eyebot_option_plays_level_0_and_prints_its_line) {
    struct Case {
        const char* option;
        int sprint;
    };
    for (const Case& c : {Case{"--eyebot", 0}, Case{"--eyebot-sprint", 1}}) {
        SCOPED_TRACE(c.option);
        auto dir = std::filesystem::temp_directory_path() /
                   ("hm-eyebot-" + std::to_string(c.sprint) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ProcessRun run =
            RunProcess({GameBinary().string(), "--headless", "--quiet", "--data-dir", (dir / "data").string(),
                        "--trace", (dir / "trace.jsonl").string(), c.option, "0", "--max-seconds", "900"},
                       dir);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        std::smatch m;
        // The pattern has to match the entire output, final newline included, so any other text on
        // standard output fails the test. The groups in order are won, seconds, share, damage,
        // health, sprint and stuck; the checks below use these numbers, so a new group in the
        // middle would shift them.
        const std::regex line("^EYEBOT level=0 won=([01]) seconds=([0-9]+\\.[0-9]) limit=90 share=([0-9]+) "
                              "damage=([0-9]+) health=(-?[0-9]+) sprint=([01]) stuck=([0-9]+)\n$");
        ASSERT_TRUE(std::regex_match(run.stdoutText, m, line)) << run.stdoutText;
        EXPECT_EQ(std::stoi(m[6]), c.sprint);
        double seconds = std::stod(m[2]);
        EXPECT_GT(seconds, 0.0);
        EXPECT_LE(seconds, 90.5) << "a timeout is a loss, the continue offer is declined";
        // The trace's record carries the same figures.
        std::ifstream in(dir / "trace.jsonl");
        int records = 0;
        for (std::string l; std::getline(in, l);) {
            // With exceptions turned off, a line that is not JSON yields a discarded value. The
            // is_object test must come first, because value() throws on anything but an object.
            auto j = nlohmann::json::parse(l, nullptr, false);
            if (!j.is_object() || j.value("kind", "") != "eyebot") continue;
            ++records;
            EXPECT_EQ(j.value("won", false), m[1] == "1");
            // The default of -1 can never equal the printed count, which the pattern allows only
            // as digits, so a record without the field fails.
            EXPECT_EQ(j.value("stuck", -1), std::stoi(m[7]));
            EXPECT_EQ(j.value("sprint", false), c.sprint == 1);
            // The line prints one decimal, so rounding can move the figure by up to 0.05: 41.26
            // prints as 41.3, which is 0.04 away.
            EXPECT_NEAR(j.value("seconds", 0.0), seconds, 0.05);
        }
        // Without this count a trace holding no such record would pass, as the loop would have
        // compared nothing.
        EXPECT_EQ(records, 1);
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
    }
}

TEST(scenario, eyebot_with_another_bot_is_a_bad_command_line) {
    // Each entry is option, level, option, level, so elements 0 and 2 are the option names shown
    // in the trace message. The pairs cover the two forms of the same bot and two different bots.
    const std::vector<std::string> pairs[] = {{"--eyebot", "0", "--eyebot-sprint", "0"},
                                              {"--autopilot", "1", "--eyebot", "1"}};
    int n = 0;
    for (const auto& bots : pairs) {
        SCOPED_TRACE(bots[0] + " " + bots[2]);
        auto dir = std::filesystem::temp_directory_path() /
                   ("hm-eyebot-two-" + std::to_string(n++) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::vector<std::string> argv = {GameBinary().string(), "--headless", "--quiet", "--data-dir",
                                         (dir / "data").string()};
        argv.insert(argv.end(), bots.begin(), bots.end());
        ProcessRun run = RunProcess(argv, dir);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.stderrText.find("each play the level themselves: give one of them"), std::string::npos)
            << run.stderrText;
        EXPECT_EQ(run.stdoutText, "");
        std::filesystem::remove_all(dir);
    }
}

// The time limits are set for a person who follows the screen: the eye-bot wins every level walking within
// 70 % of its limit (50 % on the tutorial) and sprinting within 50 %.
TEST(scenario, eyebot_wins_every_level_with_time_to_spare) {
    // LevelCompleted 9 is what winning levels 0 to 8 leaves, which opens the last level played
    // here, number 9.
    const std::string save = R"(GameData={"LevelCompleted":9,"Coins":0,"TotalScores":0,)"
                             R"("CharacterUnlocked":[true,false,false],"RemoveAds":false,"FirstTime":false})";
    const std::regex line("won=([01]) seconds=[0-9.]+ limit=[0-9.]+ share=([0-9]+)");
    for (const char* option : {"--eyebot", "--eyebot-sprint"}) {
        const bool sprint = std::string(option) == "--eyebot-sprint";
        for (int level = 0; level < 10; ++level) {
            SCOPED_TRACE(std::string(option) + " " + std::to_string(level));
            auto dir =
                std::filesystem::temp_directory_path() /
                ("hm-eyebot-all-" + std::to_string(sprint) + std::to_string(level) + "-" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir);
            ProcessRun run =
                RunProcess({GameBinary().string(), "--headless", "--quiet", "--data-dir", (dir / "data").string(),
                            "--pref", save, option, std::to_string(level), "--max-seconds", "900"},
                           dir);
            ASSERT_EQ(run.exitCode, 0) << run.stderrText;
            std::smatch m;
            ASSERT_TRUE(std::regex_search(run.stdoutText, m, line)) << run.stdoutText;
            EXPECT_EQ(m[1], "1") << run.stdoutText;
            // Sprinting is tested first, so its 50 holds on every level. Walking gets 50 on level
            // 0 and 70 on the others; with a limit of 90 s, a share of 50 means 45 s.
            const int most = sprint ? 50 : level == 0 ? 50 : 70;
            EXPECT_LE(std::stoi(m[2]), most) << run.stdoutText;
            // Removed even when a check above has failed, since those messages already carry the
            // whole output; twenty runs would otherwise pile up.
            std::filesystem::remove_all(dir);
        }
    }
}
