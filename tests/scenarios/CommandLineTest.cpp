// The binary's command line and start-up refusals: an unknown or misspelt option, a script that waits longer
// than any run, and a window asked for where there is no display. Each is one clear message and exit code 2,
// before anything runs. And `--assets`, the asset folder a designer's changed level file is tried from.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <fstream>
#include <sstream>

// Starts the built game as a child process with chosen arguments and environment, then checks its
// exit code, what it printed and what it left on disk. Each test names its own scratch folder with
// Dir, points the game's data folder inside it and deletes the whole at the end. Where a refusal
// has to come before anything is set up, the proof is that this data folder, or the preference
// file in it, does not exist afterwards. RunGame copies this process's environment at the moment
// it is called, so a variable meant for the child must be set before the call.
extern char** environ;

namespace {
// Runs the game with `args`, the environment minus `unset`, output captured; killed after 60 s if it hangs.
ProcessRun RunGame(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const std::vector<std::string>& unset) {
    // The name is matched together with its "=" and only at the start of the entry. Unsetting
    // "DISPLAY" therefore drops "DISPLAY=:0" but leaves "WAYLAND_DISPLAY=wayland-0" alone.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool drop = false;
        for (const auto& name : unset) drop = drop || entry.rfind(name + "=", 0) == 0;
        if (!drop) env.push_back(entry);
    }
    // SDL's dummy driver opens no sound device, so the runs also work on a machine without one.
    env.push_back("SDL_AUDIODRIVER=dummy");
    // timeout passes the game's own exit code through and returns 124 when it had to kill it, so a
    // hang fails the exit code check instead of blocking the test run.
    std::vector<std::string> argv = {"/usr/bin/timeout", "60", GameBinary().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, dir, env);
}

// Only builds the path; a test that puts files there has to create the folder first. The process
// id keeps two test runs at the same time apart.
std::filesystem::path Dir(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("hm-cli-" + name + "-" + std::to_string(::getpid()));
}

// A final newline adds no empty entry, so "a\nb\n" gives two lines, but a blank line in the middle
// counts. The exact line count checked below relies on both.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
} // namespace

TEST(CommandLineTest, AnUnknownOrMisspeltOptionIsNamedWithTheUsageAndExitsTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // The last case joins its value with "=", and the message must name the option without it:
    // "--max-second", not "--max-second=1". In the third case the misspelt option comes before a
    // well-formed one.
    const Case cases[] = {
        {{"--headless", "--bogus", "3"}, "--bogus"},
        {{"--headless", "--mpa", "x.png"}, "--mpa"},
        {{"--headles", "--max-seconds", "1"}, "--headles"},
        {{"--headless", "--max-second=1"}, "--max-second"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const auto dir = Dir("opt" + std::to_string(n++));
        std::vector<std::string> args = c.args;
        args.push_back("--data-dir");
        args.push_back((dir / "data").string());
        ProcessRun run = RunGame(dir, args, {});
        EXPECT_EQ(run.exitCode, 2);
        auto lines = Lines(run.stderrText);
        // The indexing below needs these size checks to be ASSERTs: they leave the test at once,
        // where an EXPECT would go on to read past the end.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "housemouse: unknown option '" + c.named + "'");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1].rfind("usage: housemouse", 0), 0u) << lines[1];
        EXPECT_EQ(lines.size(), 2u) << "one line naming the option, one of usage";
        EXPECT_NE(lines[1].find("housemouse --help"), std::string::npos) << "the usage says where the options are";
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing ran";
        std::filesystem::remove_all(dir);
    }
}

TEST(CommandLineTest, AStartSceneThatIsNoSceneIsNamedWithTheScenesAndExitsTwo) {
    const auto dir = Dir("start-scene");
    ProcessRun run =
        RunGame(dir, {"--headless", "--start-scene", "MainMneu", "--data-dir", (dir / "data").string()}, {});
    EXPECT_EQ(run.exitCode, 2);
    // The wrong name has to come back exactly as typed, so that the user can see the slip.
    EXPECT_NE(run.stderrText.find("--start-scene: no scene is named 'MainMneu'"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("FirstLoading, MainMenu"), std::string::npos) << "the scenes are listed";
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing ran";
    std::filesystem::remove_all(dir);
}

// A copy of the asset folder with an eleventh level, level 1's record again under its own script type: the
// game run on it (no rebuild) has the level, and the autopilot wins it. A folder that is not there is refused.
TEST(CommandLineTest, AssetsPointsTheGameAtAnotherAssetFolder) {
    const auto dir = Dir("assets");
    const auto assets = dir / "assets";
    std::filesystem::create_directories(dir);
    std::filesystem::copy(std::filesystem::path(HM_TEST_SOURCE_DIR) / "assets", assets,
                          std::filesystem::copy_options::recursive);
    // The temporary input stream is closed at the end of this statement, before the same file is
    // opened again for writing. The output stream below is a temporary too, so the new text is
    // flushed to disk before the game starts.
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(assets / "levels" / "levels.json"));
    doc["levels"].push_back(doc["levels"][1]);
    std::ofstream(assets / "levels" / "levels.json") << doc.dump(2);
    // Levels count from 0, so the appended record's number is the new size less one: eleven
    // records make it "10".
    const std::string last = std::to_string(doc["levels"].size() - 1);
    // LevelCompleted holds the number of the new level, the value that winning all the levels
    // before it leaves behind. For level 10 that is 10, after levels 0 to 9.
    const std::string open = "GameData={\"LevelCompleted\":" + last +
                             ",\"Coins\":0,\"TotalScores\":0,\"CharacterUnlocked\":[true,false,false],"
                             "\"RemoveAds\":false,\"FirstTime\":false}";
    // RunGame's 60 s of real time still applies, whatever --max-seconds allows, so a slow run is
    // killed and fails on its exit code.
    ProcessRun run = RunGame(dir,
                             {"--headless", "--quiet", "--assets", assets.string(), "--data-dir",
                              (dir / "data").string(), "--pref", open, "--autopilot", last, "--max-seconds", "600"},
                             {});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_NE(run.stdoutText.find("AUTOPILOT level=" + last + " won=1 "), std::string::npos) << run.stdoutText;

    // This run gets a data folder of its own because the first run was already given "data"; only
    // an unused name can show that nothing was made.
    ProcessRun missing = RunGame(
        dir, {"--headless", "--assets", (dir / "nowhere").string(), "--data-dir", (dir / "data2").string()}, {});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.stderrText.find("--assets: '" + (dir / "nowhere").string() + "' is not a folder"),
              std::string::npos)
        << missing.stderrText;
    EXPECT_FALSE(std::filesystem::exists(dir / "data2")) << "nothing ran";
    std::filesystem::remove_all(dir);
}

// An asset folder without its clips would play a silent game: it is refused at launch, named, whichever way it
// was given, before the data folder is made.
TEST(CommandLineTest, AnIncompleteAssetFolderIsRefusedByName) {
    const auto dir = Dir("silent-assets");
    const auto assets = dir / "assets";
    std::filesystem::create_directories(dir);
    std::filesystem::copy(std::filesystem::path(HM_TEST_SOURCE_DIR) / "assets", assets,
                          std::filesystem::copy_options::recursive);
    // Only the contents go and the empty audio folder stays, so the game has to look inside it to
    // report it as missing.
    for (const auto& clip : std::filesystem::directory_iterator(assets / "audio")) std::filesystem::remove(clip);
    const std::string expected = "the asset folder '" + assets.string() + "' is incomplete (missing audio/)";

    ProcessRun given =
        RunGame(dir, {"--headless", "--assets", assets.string(), "--data-dir", (dir / "data").string()}, {});
    EXPECT_EQ(given.exitCode, 2);
    EXPECT_NE(given.stderrText.find("--assets: " + expected), std::string::npos) << given.stderrText;

    // Set in this process because RunGame hands its environment on; the 1 replaces a value that is
    // already there. It is unset right after the run, so that later tests do not inherit the
    // broken folder.
    setenv("HOUSEMOUSE_ASSETS", assets.c_str(), 1);
    ProcessRun fromEnv = RunGame(dir, {"--headless", "--data-dir", (dir / "data").string()}, {});
    unsetenv("HOUSEMOUSE_ASSETS");
    EXPECT_EQ(fromEnv.exitCode, 2);
    EXPECT_NE(fromEnv.stderrText.find("HOUSEMOUSE_ASSETS: " + expected), std::string::npos) << fromEnv.stderrText;
    // One check covers both runs, since both were given the same data folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing ran";
    std::filesystem::remove_all(dir);
}

TEST(CommandLineTest, AWindowWithNoDisplayAndNoDriverAskedForSaysSoAndExitsTwo) {
    const auto dir = Dir("nodisplay");
    // On a desktop the child would inherit a display, so both display variables are taken out.
    // SDL_VIDEODRIVER goes too, because a driver asked for by name is a different case from the
    // one tested here.
    ProcessRun run = RunGame(dir, {"--quit-after", "2", "--quiet", "--data-dir", (dir / "data").string()},
                             {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.exitCode, 2) << run.stderrText;
    EXPECT_NE(run.stderrText.find("no display was found"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("--headless"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("xvfb-run"), std::string::npos) << run.stderrText;
    std::filesystem::remove_all(dir);
}

TEST(CommandLineTest, AScriptThatWaitsLongerThanAnyRunIsRefusedBeforeItPlays) {
    // Each of these, once accepted, kept the run going for ever.
    const char* lines[] = {"wait 1e12", "frames 100000000000", "until scene Nowhere 1e12", "drag 0 0 1 1 1e12",
                           "walkto 0 0 1e12"};
    int n = 0;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const auto dir = Dir("longwait" + std::to_string(n++));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "long.script") << "frames 1\n" << line << "\n";
        // Built by hand instead of through RunGame to get a shorter limit of 20 s: a script that
        // is wrongly accepted would otherwise hold each of the five cases for a full minute.
        std::vector<std::string> args = {
            "/usr/bin/timeout",      "20",       GameBinary().string(),         "--headless", "--quiet", "--data-dir",
            (dir / "data").string(), "--script", (dir / "long.script").string()};
        ProcessRun run = RunProcess(args, dir);
        EXPECT_EQ(run.exitCode, 2) << run.stderrText;
        // The first script line is valid and the long wait is the second, so the message has to
        // give the number of the offending line and not just the start of the script.
        EXPECT_NE(run.stderrText.find("long.script: line 2: "), std::string::npos) << run.stderrText;
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "prefs.sqlite3")) << "nothing ran";
        std::filesystem::remove_all(dir);
    }
}
