// Launch scenarios: the built game, headless, on a fresh data folder and then again on the same folder.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace {
// Scripts are read from the source tree, not from the build folder. launch_first_run.txt serves
// four of the tests below, so changing its steps affects all of them.
std::filesystem::path Script(const char* name) {
    return std::filesystem::path(HM_TEST_SOURCE_DIR) / "tests" / "scenarios" / name;
}

// Counts only records whose text is exactly equal, so a message that merely contains the words is
// not counted.
int CountLog(const ScenarioRun& run, const std::string& text) {
    int n = 0;
    for (auto& r : run.Of("log"))
        if (r["text"] == text) ++n;
    return n;
}

// Unscaled time of the first record of `kind` with field = value, or -1.
double FirstAt(const ScenarioRun& run, const std::string& kind, const std::string& field, const std::string& value) {
    // Records without the field are passed over before it is read. No record has a negative time,
    // so -1 serves both ways: a check for a time near 3.0 fails when the record is missing, and a
    // check for equality with -1.0 asserts that it never came.
    for (auto& r : run.Of(kind))
        if (r.contains(field) && r[field] == value) return r["t"].get<double>();
    return -1.0;
}
} // namespace

TEST(scenario, launch_first_run_then_second_run) {
    // The clock value makes a new folder name for each test run, so the first launch really finds
    // no save. Both launches are given this same folder, which is how the second one meets what
    // the first stored.
    auto data = std::filesystem::temp_directory_path() /
                ("hm-launch-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    ScenarioRun first = RunScenario(Script("launch_first_run.txt"), {"--data-dir", data.string()});
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_TRUE(first.badLines.empty());
    EXPECT_TRUE(first.Of("error").empty()) << first.Of("error").front().dump();
    EXPECT_EQ(CountLog(first, "No GameData Found"), 1);
    EXPECT_EQ(CountLog(first, "No GameAnalyticsData Found"), 1);
    // The tolerance of 0.05 s is three frames at 60 a second.
    EXPECT_NEAR(FirstAt(first, "analytics", "p1", "First_Loading"), 3.0, 0.05);
    EXPECT_NEAR(FirstAt(first, "scene", "name", "MainMenu"), 10.0, 0.05);
    // The record saved at quit: compact, in field order, first-run values.
    std::string saved;
    // Each match overwrites the one before, so what remains is the last value written under the
    // key. The comparison below is of raw text, so a changed field order or an added space fails
    // it.
    for (auto& r : first.Of("prefs"))
        if (r["key"] == "GameData") saved = r["value"];
    EXPECT_EQ(saved, R"({"LevelCompleted":0,"Coins":0,"TotalScores":0,"CharacterUnlocked":[true,false,false],)"
                     R"("RemoveAds":false,"FirstTime":false})");
    EXPECT_EQ(first.trace.back()["kind"], "quit");

    ScenarioRun second = RunScenario(Script("launch_second_run.txt"), {"--data-dir", data.string()});
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_TRUE(second.Of("error").empty());
    EXPECT_EQ(CountLog(second, "GameData Loaded From PlayerPrefs"), 1);
    EXPECT_EQ(CountLog(second, "GameAnalyticsData Loaded From PlayerPrefs"), 1);
    EXPECT_EQ(CountLog(second, "No GameData Found"), 0);
    // The first-run events must not be sent again once a save exists; -1.0 means that no such
    // record was found.
    EXPECT_EQ(FirstAt(second, "analytics", "p1", "First_Loading"), -1.0);
    EXPECT_EQ(FirstAt(second, "analytics", "p1", "Main_Menu"), -1.0);
    EXPECT_NEAR(FirstAt(second, "scene", "name", "MainMenu"), 10.0, 0.05);

    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(first.dir);
        std::filesystem::remove_all(second.dir);
        std::filesystem::remove_all(data);
    }
}

TEST(scenario, launch_survives_damaged_saves) {
    // Garbage under both records and the sound switch: the game still reaches the main menu, logging each once.
    ScenarioRun run = RunScenario(Script("launch_damaged_saves.txt"),
                                  {"--pref", "GameData={\"LevelCompleted\":", "--pref", "GameAnalytics=[1,2]", "--pref",
                                   "sounds_settings_key=maybe", "--pref", "GameData={\"LevelCompleted\":\"x\"}"});
    // The last --pref for a key wins: GameData is mended (LevelCompleted of another type, the rest missing),
    // GameAnalytics is not an object; both texts are kept beside their keys.
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Of("error").empty()) << run.Of("error").front().dump();
    EXPECT_EQ(CountLog(run, "GameData Loaded From PlayerPrefs"), 1);
    EXPECT_EQ(CountLog(run, "No GameAnalyticsData Found"), 1);
    // The type checks keep the conversion to string from throwing on a value of another type.
    // Later writes replace earlier ones, so the map ends with the last text stored under each key.
    std::map<std::string, std::string> kept;
    for (auto& r : run.Of("prefs"))
        if (r["key"].is_string() && r["value"].is_string()) kept[r["key"]] = r["value"];
    EXPECT_EQ(kept["GameData.rejected"], "{\"LevelCompleted\":\"x\"}");
    EXPECT_EQ(kept["GameAnalytics.rejected"], "[1,2]");
    int warnings = 0;
    // The prefix is shared by the warnings for GameData and GameAnalytics, so the expected 2 is
    // one for each damaged record. The sound switch is counted separately below, by its key.
    for (auto& r : run.Of("log"))
        if (r["level"] == "warning" && (r["text"].get<std::string>().rfind("Stored Game", 0) == 0)) ++warnings;
    EXPECT_EQ(warnings, 2);
    int soundWarnings = 0;
    for (auto& r : run.Of("log"))
        if (r["level"] == "warning" && r["text"].get<std::string>().find("sounds_settings_key") != std::string::npos)
            ++soundWarnings;
    EXPECT_EQ(soundWarnings, 1);
    EXPECT_NEAR(FirstAt(run, "scene", "name", "MainMenu"), 10.0, 0.05);
    EXPECT_EQ(run.trace.back()["kind"], "quit");
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(run.dir);
}

TEST(scenario, launch_events_reach_the_collector_and_a_dead_one_stops_nothing) {
    // A local collector taking every batch.
    httplib::Server collector;
    std::mutex mutex;
    std::vector<nlohmann::json> received;
    // The handler runs on the server's threads while the test thread is busy with the game, hence
    // the lock around the shared list. A body that is not a JSON array is ignored but still
    // answered with 200.
    collector.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        auto batch = nlohmann::json::parse(req.body, nullptr, false);
        std::lock_guard lock(mutex);
        if (batch.is_array())
            for (auto& e : batch) received.push_back(e);
        res.status = 200;
    });
    // Binding is separate from serving because the port must be known to build the address, while
    // listen_after_bind blocks and needs its own thread.
    int port = collector.bind_to_any_port("127.0.0.1");
    // This ASSERT has to stay above the thread: leaving the test with a thread not yet joined
    // would end the whole test program. For the same reason the exit codes are checked only after
    // the join.
    ASSERT_GT(port, 0);
    std::thread serving([&] { collector.listen_after_bind(); });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/collect";

    auto data = std::filesystem::temp_directory_path() /
                ("hm-collect-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    ScenarioRun first =
        RunScenario(Script("launch_first_run.txt"), {"--data-dir", data.string(), "--analytics-url", url});
    ScenarioRun second =
        RunScenario(Script("launch_second_run.txt"), {"--data-dir", data.string(), "--analytics-url", url});
    // stop makes listen_after_bind return, and without it the join would wait for ever.
    collector.stop();
    serving.join();
    EXPECT_EQ(first.exitCode, 0) << first.stderrText;
    EXPECT_EQ(second.exitCode, 0) << second.stderrText;
    // What the first run queued has been posted by the end of the second (sent while running, or left over).
    std::string all;
    {
        std::lock_guard lock(mutex);
        for (auto& e : received) all += e.dump() + "\n";
    }
    // Which of the two runs delivered the event does not matter, so the batches of both are
    // searched as one text.
    EXPECT_NE(all.find("First_Loading"), std::string::npos) << all;

    // Nobody listens on this port any more: the launch goes on exactly as before.
    ScenarioRun dead = RunScenario(Script("launch_first_run.txt"), {"--analytics-url", url});
    EXPECT_EQ(dead.exitCode, 0) << dead.stderrText;
    // The times are those of a launch with a working collector, so a post that fails may not hold
    // up the scenes. This run is given no data folder from the others, so it sends the first-run
    // event again.
    EXPECT_NEAR(FirstAt(dead, "scene", "name", "MainMenu"), 10.0, 0.05);
    EXPECT_NEAR(FirstAt(dead, "analytics", "p1", "First_Loading"), 3.0, 0.05);
    if (!::testing::Test::HasFailure()) {
        for (auto* r : {&first, &second, &dead}) std::filesystem::remove_all(r->dir);
        std::filesystem::remove_all(data);
    }
}

TEST(scenario, launch_with_a_damaged_preference_database) {
    // The store's file holds garbage: it is moved aside, the store starts empty and the launch goes on.
    auto data = std::filesystem::temp_directory_path() /
                ("hm-damaged-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(data);
    {
        // The inner block closes the file before the game opens it. The bytes follow a fixed
        // pattern, 0, 37, 74 and so on, wrapping at 256 (the eighth is 259 - 256 = 3), so every
        // run meets the same damage and never a valid SQLite header.
        std::ofstream junk(data / "prefs.sqlite3", std::ios::binary);
        for (int i = 0; i < 4096; ++i) junk.put(static_cast<char>((i * 37) & 0xff));
    }
    ScenarioRun run = RunScenario(Script("launch_first_run.txt"), {"--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Of("error").empty());
    // The first-run message shows that the store came up empty, with nothing read from the damaged
    // file.
    EXPECT_EQ(CountLog(run, "No GameData Found"), 1);
    EXPECT_NEAR(FirstAt(run, "scene", "name", "MainMenu"), 10.0, 0.05);
    bool saved = false;
    for (auto& r : run.Of("prefs")) saved = saved || r["key"] == "GameData";
    EXPECT_TRUE(saved) << "the fresh store takes the records at quit";
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(run.dir);
        std::filesystem::remove_all(data);
    }
}

// A data folder other users may write gets one warning naming it; a private one none.
TEST(scenario, launch_warns_once_of_a_data_folder_others_may_write) {
    // 0777 lets everyone write and 0775 only the group, which must count as other users too; 0700
    // is the private case. The trace message shows the modes in decimal: 511, 509 and 448.
    for (auto mode : {std::filesystem::perms(0777), std::filesystem::perms(0775), std::filesystem::perms(0700)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto data = std::filesystem::temp_directory_path() /
                    ("hm-shared-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(data);
        // Set in a separate step because the process's umask would strip write bits from a newly
        // created folder; with the usual 022, 0777 would become 0755 and there would be nothing to
        // warn about.
        std::filesystem::permissions(data, mode);
        ScenarioRun run = RunScenario(Script("launch_first_run.txt"), {"--data-dir", data.string()});
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        int warnings = 0;
        for (auto& r : run.Of("log"))
            if (r["level"] == "warning") {
                // Every warning is counted, whatever it is about, so an unrelated one also breaks
                // the expected 1 or 0.
                ++warnings;
                EXPECT_NE(r["text"].get<std::string>().find("'" + data.string() + "'"), std::string::npos) << r;
                EXPECT_NE(r["text"].get<std::string>().find("other users"), std::string::npos) << r;
            }
        EXPECT_EQ(warnings, mode == std::filesystem::perms(0700) ? 0 : 1);
        // HasFailure looks at the whole test, so once one mode has failed, the folders of the
        // later modes are kept as well.
        if (!::testing::Test::HasFailure()) {
            std::filesystem::remove_all(run.dir);
            std::filesystem::remove_all(data);
        }
    }
}
