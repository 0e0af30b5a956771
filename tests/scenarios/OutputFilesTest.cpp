// The files a run writes where its command line says (`--record`, `--map`, the `map` command): what could stall the
// run or swallow the file, or would overwrite the script, is refused before the game plays (exit 2); an output
// that was asked for and not written is an error line and exit 2 at the end.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Starts the game with output paths it cannot use and checks for exit code 2, the message on
// standard error and what is left on disk. The tests cover the two moments of failure: a path
// refused before play, and an output still missing or incomplete when the run ends. Each works in
// a fresh directory from RunDir, which stays behind after a failed ASSERT or a skip. Slurp and
// TraceOf read the results back once the child process has ended.
std::filesystem::path RunDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("hm-outputs-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns the records of one kind in file order. With exceptions turned off, a line that is not
// valid JSON parses to a discarded value, which is no object and is passed over. A missing trace
// gives an empty list, so callers check the size or look for a record.
std::vector<nlohmann::json> TraceOf(const std::filesystem::path& path, const std::string& kind) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        auto r = nlohmann::json::parse(line, nullptr, false);
        if (r.is_object() && r.value("kind", "") == kind) out.push_back(r);
    }
    return out;
}
} // namespace

TEST(OutputFilesTest, AnOutputThatIsNoFileToWriteOrIsTheScriptIsRefusedBeforePlay) {
    const auto dir = RunDir("refused");
    const std::string pipe = (dir / "pipe").string(), script = (dir / "play.script").string();
    // Opening a pipe for writing normally blocks until someone reads it, and nobody does here, so
    // a game that opened it would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string scriptText = "frames 2\nstate\n";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before a game reads it.
    std::ofstream(script) << scriptText;
    std::ofstream(dir / "map.script") << "frames 1\nmap " << pipe << "\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message; // on stderr
    };
    // Messages are fragments, matched anywhere on standard error. In the case with one file for
    // two outputs the map path has an extra "." in it, so comparing the two strings as typed would
    // not find them equal.
    const Case cases[] = {
        {"a recording into a named pipe", {"--record", pipe}, "--record: '" + pipe + "' is a named pipe"},
        {"a recording into a device", {"--record", "/dev/full"}, "--record: '/dev/full' is a device"},
        {"a recording into a folder", {"--record", dir.string()}, "is a folder"},
        {"a map into a named pipe", {"--autopilot", "0", "--map", pipe}, "--map: '" + pipe + "' is a named pipe"},
        {"a recording over the script",
         {"--script", script, "--record", script},
         "--record: '" + script + "' is the script this run reads"},
        {"a map over the script",
         {"--script", script, "--autopilot", "0", "--map", script},
         "--map: '" + script + "' is the script this run reads"},
        {"a trace over the script", {"--script", script, "--trace", script}, "--trace: '" + script + "' is the script"},
        {"the recording and the map in one file",
         {"--record", (dir / "out").string(), "--autopilot", "0", "--map", (dir / "." / "out").string()},
         "--record and --map name the same file"},
        {"the map command into a named pipe",
         {"--script", (dir / "map.script").string()},
         "line 2: map: '" + pipe + "' is a named pipe"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate data directory for each case keeps one case's prefs.sqlite3 from being taken
        // for another's in the check below.
        const auto data = dir / ("data" + std::to_string(n++));
        // timeout turns a hang into exit code 124 after ten seconds, which fails the check for 2
        // instead of stalling the test.
        std::vector<std::string> args = {"/usr/bin/timeout", "10",         GameBinary().string(), "--headless",
                                         "--quiet",          "--data-dir", data.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcessRun run = RunProcess(args, dir, SoftwareGlEnvironment("offscreen"));
        EXPECT_EQ(run.exitCode, 2) << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << run.stderrText;
        EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite3")) << "the game did not play";
        // Checked after each case, since all of them share this one script. A deleted script would
        // read as empty and fail too.
        EXPECT_EQ(Slurp(script), scriptText) << "the script is left as it was";
        EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    }
    std::filesystem::remove_all(dir);
}

TEST(OutputFilesTest, AMapAskedForWhereNoLevelCameIntoPlayFailsTheRunAtItsEnd) {
    const auto dir = RunDir("nomap");
    // From a fresh install level 5 is locked: the autopilot ends in level selection.
    ProcessRun run = RunProcess({"/usr/bin/timeout", "60", GameBinary().string(), "--headless", "--quiet", "--data-dir",
                                 (dir / "data").string(), "--autopilot", "5", "--map", (dir / "m.png").string(),
                                 "--trace", (dir / "t.jsonl").string()},
                                dir, SoftwareGlEnvironment("offscreen"));
    // Without OpenGL the test is skipped, unless HM_REQUIRE_GL is set; then the checks below run
    // and report the failure.
    if (run.stderrText.find("needs OpenGL") != std::string::npos && !std::getenv("HM_REQUIRE_GL"))
        GTEST_SKIP() << "no GL here: " << run.stderrText;
    EXPECT_EQ(run.exitCode, 2) << run.stderrText;
    // Shows that the autopilot stopped at the locked level, so the missing map has the intended
    // cause.
    EXPECT_NE(run.stdoutText.find("note=locked"), std::string::npos) << run.stdoutText;
    EXPECT_NE(run.stderrText.find("housemouse: --map: no level map was written to '" + (dir / "m.png").string() +
                                  "': the level map needs a level in play"),
              std::string::npos)
        << run.stderrText;
    EXPECT_FALSE(std::filesystem::exists(dir / "m.png"));
    auto maps = TraceOf(dir / "t.jsonl", "map");
    // Fatal, because the next line reads the first record. The failed attempt must be traced once,
    // with ok set to false.
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_FALSE(maps[0]["ok"].get<bool>());
    bool errorLine = false;
    for (const auto& l : TraceOf(dir / "t.jsonl", "log"))
        errorLine = errorLine || (l["level"] == "error" && l["text"].get<std::string>().rfind("Level map: ", 0) == 0);
    EXPECT_TRUE(errorLine);
    std::filesystem::remove_all(dir);
}

TEST(OutputFilesTest, ARecordingNotWrittenInFullFailsTheRunAtItsEnd) {
    const auto dir = RunDir("full");
    // A file size limit stands for a full disk: past it every write fails (with the signal it sends ignored, as
    // the spawned game inherits).
    std::string script = "frames 1\n";
    // Each line is 53 bytes, so the hundred come to 5300, well past the 2048 allowed below once
    // the recording repeats them.
    for (int i = 0; i < 100; ++i) script += "log a line the recording writes again, to fill it up\n";
    script += "frames 1\n";
    std::ofstream(dir / "long.script") << script;
    // By default this signal ends the process, and the game would die before it could report the
    // failed write. The old handler is put back right after the run, so other tests keep theirs.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // prlimit sets the limit on itself and then becomes the game, so the test process can still
    // write files of any size. The limit holds for each file the game writes, not just the
    // recording.
    ProcessRun run = RunProcess({"/usr/bin/prlimit", "--fsize=2048", GameBinary().string(), "--headless", "--quiet",
                                 "--test-scene", "--data-dir", (dir / "data").string(), "--script",
                                 (dir / "long.script").string(), "--record", (dir / "rec.script").string()},
                                dir);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(run.exitCode, 2) << run.stderrText;
    // "File too large" is the system's text for a write past the size limit, so the message must
    // carry the real cause.
    EXPECT_NE(run.stderrText.find("housemouse: --record: the recording '" + (dir / "rec.script").string() +
                                  "' was not written in full: File too large"),
              std::string::npos)
        << run.stderrText;
    // The partial recording is expected to stay: file_size throws if the file is gone.
    EXPECT_LE(std::filesystem::file_size(dir / "rec.script"), 2048u);
    std::filesystem::remove_all(dir);
}
