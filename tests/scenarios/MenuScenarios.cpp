// Menu scenarios: the whole way from launch into play, and unlocks by rewarded video that outlive a restart.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// The path is built from the source folder fixed at compile time, so the tests find their scripts
// whatever the working directory is.
std::filesystem::path Script(const char* name) {
    return std::filesystem::path(HM_TEST_SOURCE_DIR) / "tests" / "scenarios" / name;
}

// A name tapped more than once keeps its last result. Looking up a name that was never tapped
// yields an empty string, so a comparison with "ok" fails instead of throwing.
std::map<std::string, std::string> TapResults(const ScenarioRun& run) {
    std::map<std::string, std::string> out;
    for (auto& r : run.Of("tap")) out[r["name"]] = r["result"];
    return out;
}
} // namespace

TEST(scenario, menus_full_flow_into_play) {
    ScenarioRun run = RunScenario(Script("menus_full_flow.txt"), {});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_TRUE(run.badLines.empty());
    // The streamed part runs only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(run.Of("error").empty()) << run.Of("error").front().dump();

    std::vector<std::string> scenes;
    // Scenes are kept in the order of the trace, so the comparison also catches a scene opened
    // twice, skipped or out of turn.
    for (auto& r : run.Of("scene")) scenes.push_back(r["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"FirstLoading", "MainMenu", "CharacterSelection", "Level", "Loading",
                                                "GamePlay"}));
    // Each screen's one-time event, once.
    std::map<std::string, int> screenEvents;
    // Only start events with an empty second parameter count here. Counting them in a map makes a
    // repeated event show up as 2, where a set would hide it.
    for (auto& r : run.Of("analytics"))
        if (r["status"] == "start" && r["p2"] == "") ++screenEvents[r["p1"]];
    EXPECT_EQ(screenEvents,
              (std::map<std::string, int>{
                  {"First_Loading", 1}, {"Main_Menu", 1}, {"Character_Selection", 1}, {"Level_Selection", 1}}));
    // The interstitial requests of the play and level buttons, each just before leaving its screen.
    std::vector<double> interstitials;
    for (auto& r : run.Of("ad"))
        if (r.value("op", "") == "ShowInterstitial") {
            EXPECT_TRUE(r["switch"].get<bool>());
            interstitials.push_back(r["t"]);
        }
    // An assertion, not an expectation, because both entries are indexed below.
    ASSERT_EQ(interstitials.size(), 2u);
    // Gives the time of the first scene with that name, or -1 if there was none. Some comparisons
    // below would pass with -1, so the scene list checked above is what catches a missing scene.
    auto sceneAt = [&](const std::string& name) {
        for (auto& r : run.Of("scene"))
            if (r["name"] == name) return r["t"].get<double>();
        return -1.0;
    };
    EXPECT_GT(interstitials[0], sceneAt("MainMenu"));
    // Equal times are allowed, as the request and the scene change may fall on the same moment.
    // The same holds for the loading screen below.
    EXPECT_LE(interstitials[0], sceneAt("CharacterSelection"));
    EXPECT_GT(interstitials[1], sceneAt("Level"));
    EXPECT_LE(interstitials[1], sceneAt("Loading"));
    // Play is loaded no sooner than four seconds after the loading screen opened.
    EXPECT_GE(sceneAt("GamePlay") - sceneAt("Loading"), 4.0);
    // The chosen character was saved before level selection opened.
    bool savedBeforeLevel = false;
    // One write at or before the opening of the level screen is enough; later writes neither help
    // nor harm.
    for (auto& r : run.Of("prefs"))
        if (r["key"] == "GameData" && r["t"].get<double>() <= sceneAt("Level")) savedBeforeLevel = true;
    EXPECT_TRUE(savedBeforeLevel);
    auto taps = TapResults(run);
    EXPECT_EQ(taps["PlayButton"], "ok");
    EXPECT_EQ(taps["SlectBtn0"], "ok");
    EXPECT_EQ(taps["levelButtons0"], "ok");
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(run.dir);
}

TEST(scenario, menus_unlocks_by_video_outlive_a_restart) {
    // The data folder is made outside either run's own folder and handed to both, which is what
    // turns the second run into a restart. The clock value keeps repeated test runs from meeting
    // old data.
    auto data = std::filesystem::temp_directory_path() /
                ("hm-unlock-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    ScenarioRun first = RunScenario(Script("menus_unlock_by_video.txt"), {"--data-dir", data.string()});
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    EXPECT_TRUE(first.Of("error").empty()) << first.Of("error").front().dump();
    int rewarded = 0;
    for (auto& r : first.Of("ad"))
        if (r.value("op", "") == "ShowRewarded") ++rewarded;
    EXPECT_EQ(rewarded, 2);
    // Each unlock reached the store right away, not only at quit.
    std::vector<std::string> saves;
    for (auto& r : first.Of("prefs"))
        if (r["key"] == "GameData") saves.push_back(r["value"]);
    // Must come first: with fewer than two saves, the unsigned size() - 2 below would wrap around
    // to a huge index.
    ASSERT_GE(saves.size(), 3u);
    // The first save already holds the second character's unlock, and the last but one already
    // holds the level's, so neither had to wait for the final write.
    EXPECT_NE(saves[0].find("\"CharacterUnlocked\":[true,true,false]"), std::string::npos);
    EXPECT_NE(saves[saves.size() - 2].find("\"LevelCompleted\":1"), std::string::npos);

    // A different script on the same data. It taps what the first run unlocked, so "ok" can only
    // come from the stored progress.
    ScenarioRun second = RunScenario(Script("menus_unlocks_after_restart.txt"), {"--data-dir", data.string()});
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_TRUE(second.Of("error").empty()) << second.Of("error").front().dump();
    auto taps = TapResults(second);
    EXPECT_EQ(taps["SlectBtn1"], "ok") << "character 1 offers its select button";
    EXPECT_EQ(taps["levelButtons1"], "ok") << "level 1 is interactable";
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(first.dir);
        std::filesystem::remove_all(second.dir);
        std::filesystem::remove_all(data);
    }
}

TEST(scenario, menus_controls_outlive_a_restart) {
    auto data = std::filesystem::temp_directory_path() /
                ("hm-controls-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Reduces the trace to the last string written per key. Records without a value, or with one
    // that is not a string, are passed over.
    const auto writes = [](const ScenarioRun& run) {
        std::map<std::string, std::string> out;
        for (auto& r : run.Of("prefs"))
            if (r.contains("value") && r["value"].is_string()) out[r["key"]] = r["value"];
        return out;
    };
    // The whole text must match, so a reworded message fails the test.
    const auto logged = [](const ScenarioRun& run, const std::string& text) {
        for (auto& r : run.Of("log"))
            if (r["text"] == text) return true;
        return false;
    };
    ScenarioRun first = RunScenario(Script("menus_controls_first_run.txt"), {"--data-dir", data.string()});
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_TRUE(first.badLines.empty());
    EXPECT_TRUE(first.Of("error").empty()) << first.Of("error").front().dump();
    auto taps = TapResults(first);
    for (const char* name :
         {"OpenControlsBtn", "BindSprint", "PadBindSprint", "LookSensitivityUp", "InvertLookYBtn", "SprintModeBtn"})
        EXPECT_EQ(taps[name], "ok") << name;
    // These are the strings as stored, and the second run has to read back exactly these forms,
    // such as "Left Ctrl" with its space or "toggle" as a word.
    auto stored = writes(first);
    EXPECT_EQ(stored["Key.Sprint"], "Left Ctrl");
    EXPECT_EQ(stored["Pad.Sprint"], "RB");
    EXPECT_EQ(stored["LookSensitivity"], "110");
    EXPECT_EQ(stored["InvertLookY"], "1");
    EXPECT_EQ(stored["SprintMode"], "toggle");

    ScenarioRun second = RunScenario(Script("menus_controls_second_run.txt"), {"--data-dir", data.string()});
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_TRUE(second.Of("error").empty()) << second.Of("error").front().dump();
    for (auto& r : second.Of("log")) EXPECT_NE(r["level"], "warning") << r.dump() << ": every stored value was taken";
    // The refusal shows that the stored bindings are in force: Left Ctrl and RB can clash with
    // Sprint only if the first run's choices were loaded.
    EXPECT_TRUE(logged(second, "Controls: Left Ctrl is already bound to Sprint"));
    EXPECT_TRUE(logged(second, "Controls: Pad RB is already bound to Sprint"));
    // The map is replaced as a whole, so values written by the first run cannot satisfy the checks
    // below.
    stored = writes(second);
    // A refused binding must not be stored. count() is used because looking the key up with []
    // would add it to the map.
    EXPECT_EQ(stored.count("Key.Attack"), 0u);
    EXPECT_EQ(stored.count("Pad.Attack"), 0u);
    EXPECT_EQ(stored["LookSensitivity"], "120") << "one step up from the stored 110";
    // Both switches end opposite to what the first run stored, "1" and "toggle", so the second run
    // began from the stored state and wrote the change.
    EXPECT_EQ(stored["InvertLookY"], "0");
    EXPECT_EQ(stored["SprintMode"], "hold");
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(first.dir);
        std::filesystem::remove_all(second.dir);
        std::filesystem::remove_all(data);
    }
}

// The display settings are stored as they change and read at the next launch: the second run's steps start from
// the first run's values (150 % down one step is 125 %, captions and reduced motion back off).
TEST(scenario, display_settings_outlive_a_restart) {
    auto data = std::filesystem::temp_directory_path() /
                ("hm-display-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Unlike the map in the controls test, this list keeps repeated writes and their order, so
    // intermediate steps can be checked as well.
    auto writes = [](const ScenarioRun& run) {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& r : run.Of("prefs"))
            for (const char* key : {"UiScale", "Captions", "ReducedMotion"})
                if (r.value("key", "") == key) out.emplace_back(key, r.value("value", ""));
        return out;
    };
    using Writes = std::vector<std::pair<std::string, std::string>>;
    ScenarioRun first = RunScenario(Script("display_settings_first_run.txt"), {"--data-dir", data.string()});
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    EXPECT_TRUE(first.Of("error").empty()) << first.Of("error").front().dump();
    for (const char* name : {"OpenDisplayBtn", "UiScaleUp", "CaptionsButton", "ReducedMotionButton", "CloseDisplayBtn"})
        EXPECT_EQ(TapResults(first)[name], "ok") << name;
    // Two entries for UiScale, 125 and then 150, show that each step is stored by itself and not
    // just the final value. The exact comparison also rules out needless writes.
    EXPECT_EQ(writes(first),
              (Writes{{"UiScale", "125"}, {"UiScale", "150"}, {"Captions", "1"}, {"ReducedMotion", "1"}}));

    ScenarioRun second = RunScenario(Script("display_settings_second_run.txt"), {"--data-dir", data.string()});
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    // A warning at this launch could mean that a stored value was not accepted, so none is
    // allowed.
    for (auto& r : second.Of("log")) EXPECT_NE(r.value("level", ""), "warning") << r.dump();
    // Exactly one write per setting: merely loading the stored values must not write them back.
    EXPECT_EQ(writes(second), (Writes{{"UiScale", "125"}, {"Captions", "0"}, {"ReducedMotion", "0"}}));
    // On failure the run folders and the data stay on disk, so that the traces can be looked at.
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(first.dir);
        std::filesystem::remove_all(second.dir);
        std::filesystem::remove_all(data);
    }
}
