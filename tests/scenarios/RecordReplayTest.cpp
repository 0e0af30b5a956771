// A recorded session (--record) replays headless to the same game: a scripted window run under SDL's offscreen
// driver, with its measured frame steps, and a headless run, each replayed and compared record by record.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::filesystem::path RunDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("hm-record-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// What the game did: every record but the ones about the script itself (its line numbers differ between the
// original script and the recording), the window's pictures and the run header (its command line differs).
std::vector<nlohmann::json> GameRecords(const std::vector<nlohmann::json>& trace) {
    std::vector<nlohmann::json> out;
    for (const auto& r : trace) {
        if (r["kind"] == "screenshot" || r["kind"] == "run") continue;
        if (r["kind"] == "error" && r.contains("line")) continue;
        out.push_back(r);
    }
    return out;
}

void ExpectSameGame(const std::vector<nlohmann::json>& recorded, const std::vector<nlohmann::json>& replayed) {
    auto a = GameRecords(recorded), b = GameRecords(replayed);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.back()["kind"], "quit");
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << "first difference at game record " << i;
    EXPECT_EQ(a.size(), b.size());
}

size_t Count(const std::string& text, const std::string& prefix) {
    size_t n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

// Through the menus into the tutorial, the mouse moved by key, joystick and a look drag, a pause, then home
// and out through the exit panel: the game quits by itself. The window skips ahead to play (--start-scene), so
// the menus run at the fixed step and play at the measured one.
const char* kSession = R"(ads first fill interstitial no
ads second fill interstitial no
until scene MainMenu 30
tap PlayButton
until scene CharacterSelection 30
tap SlectBtn0
until scene Level 30
wait 1
tap levelButtons0
until scene GamePlay 30
wait 0.3
tap SkipCutCam
until active PauseBtn 30
key W down
wait 0.6
key W up
stick 0.7 0.7
drag 1000 300 1150 320 0.3
wait 0.4
stick 0 0
tapat 20 20
state
tap PauseBtn
wait 0.3
tap MainMenuBtn
until scene MainMenu 30
wait 0.3
tap OpenExitPanel
tap ApplicationQuit
wait 5
)";

TEST(RecordReplayTest, AWindowSessionReplaysHeadlessToTheSameGame) {
    auto dir = RunDir("window");
    { std::ofstream(dir / "session.script") << kSession; }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    ProcessRun window = RunProcess({GameBinary().string(), "--quiet", "--width", "640", "--height", "360", "--seed",
                                    "11", "--start-scene", "GamePlay", "--data-dir", (dir / "a").string(), "--script",
                                    (dir / "session.script").string(), "--trace", (dir / "window.jsonl").string(),
                                    "--record", (dir / "session.rec").string()},
                                   dir / "window", SoftwareGlEnvironment(driver && *driver ? driver : "offscreen"));
    if (window.exitCode == 1 && !std::getenv("HM_REQUIRE_GL"))
        GTEST_SKIP() << "no GL window here: " << window.stderrText;
    ASSERT_EQ(window.exitCode, 0) << window.stderrText;
    std::string recording = ReadFile(dir / "session.rec");
    // The window's measured steps vary, so the recording holds many; the look drag became pointer lines.
    EXPECT_GT(Count(recording, "step "), 2u) << recording.substr(0, 400);
    EXPECT_GT(Count(recording, "pointer move "), 3u);
    EXPECT_EQ(Count(recording, "screen 640 360"), 1u);
    // With the window's display scale, so the replay sizes the banners as the window did.
    EXPECT_EQ(Count(recording, "screen 640 360 "), 1u);
    EXPECT_NE(recording.find("\n# args: --seed=11\n"), std::string::npos);

    std::vector<std::string> args;
    int expected = -1;
    ReadDirectives(dir / "session.rec", args, expected);
    ScenarioRun replay = RunScenario(dir / "session.rec", args);
    ASSERT_EQ(replay.exitCode, 0) << replay.stderrText;
    auto recorded = ReadTrace(dir / "window.jsonl");
    // The run went where the script meant: into play, then out through the exit panel.
    bool played = false;
    for (const auto& r : recorded) played = played || (r["kind"] == "scene" && r["name"] == "GamePlay");
    EXPECT_TRUE(played);
    ExpectSameGame(recorded, replay.trace);
    if (!HasFailure()) {
        std::filesystem::remove_all(dir);
        std::filesystem::remove_all(replay.dir);
    }
}

TEST(RecordReplayTest, AHeadlessRunRecordsOneStepAndPackedFrames) {
    auto dir = RunDir("headless");
    {
        std::ofstream(dir / "run.script") << "until scene MainMenu 15\n"
                                             "tap PlayButton\n"
                                             "expect scene == Nowhere\n"
                                             "tap \"No Such Button\"\n"
                                             "wait 2\n"
                                             "frames 30\n";
    }
    ProcessRun run = RunProcess({GameBinary().string(), "--headless", "--quiet", "--fps", "50", "--data-dir",
                                 (dir / "a").string(), "--script", (dir / "run.script").string(), "--trace",
                                 (dir / "run.jsonl").string(), "--record", (dir / "run.rec").string()},
                                dir / "run");
    ASSERT_EQ(run.exitCode, 3) << run.stderrText;
    std::string recording = ReadFile(dir / "run.rec");
    EXPECT_EQ(Count(recording, "step 0.02"), 1u) << recording;
    EXPECT_EQ(Count(recording, "tap \"No Such Button\""), 1u) << recording;
    // Two seconds and thirty frames at 50 fps with nothing between: one run of frames.
    EXPECT_EQ(Count(recording, "frames 130"), 1u) << recording;
    // The script's end is no quit of the game's: the recording ends on its frames, not a quit.
    EXPECT_EQ(Count(recording, "quit"), 0u) << recording;

    ScenarioRun replay = RunScenario(dir / "run.rec", {});
    EXPECT_EQ(replay.exitCode, 3) << "the failed expectation fails again";
    ExpectSameGame(ReadTrace(dir / "run.jsonl"), replay.trace);
    if (!HasFailure()) {
        std::filesystem::remove_all(dir);
        std::filesystem::remove_all(replay.dir);
    }
}

TEST(RecordReplayTest, AnUnwritableRecordingIsABadCommandLine) {
    auto dir = RunDir("unwritable");
    ProcessRun run =
        RunProcess({GameBinary().string(), "--headless", "--quiet", "--data-dir", (dir / "a").string(), "--record",
                    (dir / "no" / "such" / "folder" / "x.script").string(), "--max-seconds", "1"},
                   dir / "run");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.stderrText.find("cannot write the recording"), std::string::npos) << run.stderrText;
    std::filesystem::remove_all(dir);
}

} // namespace
