// What the binary leaves for a player and for QA: the terminal's log level, the log file of the last runs, the
// crash report and the next launch's word about it, and the trace's `run` header.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {
// The process id keeps test processes running side by side apart. Clearing the folder first
// matters too: LogLevelTest asks for "level" five times, and each case must start without the data
// of the one before.
std::filesystem::path Dir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("hm-logs-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Two calls with the same `dir` share the folder `data` under it, so the second is a later launch
// of the same installation. The rotation and crash notice tests rest on this.
ProcessRun Game(const std::filesystem::path& dir, std::vector<std::string> args) {
    // Under the address sanitizer its own SEGV handler would answer first; the game's report is what is tested.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The four settings go after the inherited ones, because the sanitizer lets the last setting
    // of a flag count. With ASAN_OPTIONS at "a=1" the result is "a=1:handle_segv=0:..."; unset or
    // empty, it gets no leading colon.
    std::string asanOptions = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                              "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0";
    // `env` changes the variable for this child alone, not for the test process. `timeout` ends a
    // hung game after 60 seconds with exit code 124, which none of the tests accept, so a hang
    // becomes a failure.
    std::vector<std::string> argv = {"/usr/bin/env",        asanOptions,  "/usr/bin/timeout", "60",
                                     GameBinary().string(), "--headless", "--data-dir",       (dir / "data").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, dir);
}

// A file that cannot be opened gives an empty string, not an error. A check that some text is
// present then fails as it should, but a check that text is absent would pass.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream is destroyed at the end of its statement, so the script is flushed and
// closed before the game is started on it.
std::filesystem::path Script(const std::filesystem::path& dir, const std::string& text) {
    auto p = dir / "run.script";
    std::ofstream(p) << text;
    return p;
}

// Iterating throws if the folder does not exist, and its order is unspecified. Callers therefore
// assert that there is exactly one report before they use index 0.
std::vector<std::filesystem::path> Reports(const std::filesystem::path& logs) {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(logs))
        if (e.path().filename().string().rfind("crash-", 0) == 0) out.push_back(e.path());
    return out;
}
} // namespace

TEST(LogLevelTest, StandardErrorShowsTheChosenLevelAndAboveEachLineWithItsTime) {
    // A first run's info lines ("No GameData Found") and nothing above info: what shows is the level's doing.
    struct Case {
        std::vector<std::string> args;
        bool infoShown;
    } cases[] = {{{}, false},
                 {{"--log-level", "warning"}, false},
                 {{"--log-level", "error"}, false},
                 {{"--log-level", "info"}, true},
                 {{"--log-level", "debug"}, true}};
    // Matches a line such as "[  0.123] [info] text": seconds padded with spaces on the left,
    // exactly three decimals, then the level. A message that broke onto a second line would fail
    // here.
    const std::regex stamped(R"(^\[ *\d+\.\d{3}\] \[(debug|info|warning|error)\] .*)");
    for (const auto& c : cases) {
        auto dir = Dir("level");
        auto args = c.args;
        args.insert(args.end(), {"--max-seconds", "0.1"});
        auto run = Game(dir, args);
        SCOPED_TRACE(c.args.empty() ? "default" : c.args[1]);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        // Comparing two booleans tests both directions: the line must be there at info and debug,
        // and must be missing at the default, warning and error.
        EXPECT_EQ(run.stderrText.find("[info] No GameData Found") != std::string::npos, c.infoShown) << run.stderrText;
        std::istringstream lines(run.stderrText);
        // When the level hides everything, stderr is empty and this loop checks nothing, which is
        // right for the quiet cases.
        for (std::string l; std::getline(lines, l);) EXPECT_TRUE(std::regex_match(l, stamped)) << l;
        // The file keeps info whatever the terminal shows.
        EXPECT_NE(Read(dir / "data/logs/housemouse.log").find("[info] No GameData Found"), std::string::npos);
        std::filesystem::remove_all(dir);
    }
    // An unknown level must be refused with the exit code for a bad command line, and the message
    // must quote the word that was given.
    auto dir = Dir("badlevel");
    auto bad = Game(dir, {"--log-level", "loud", "--max-seconds", "0.1"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.stderrText.find("--log-level needs error, warning, info or debug, got 'loud'"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(LogFileTest, TheLastFiveRunsAreKeptNewestFirst) {
    auto dir = Dir("rotate");
    // Two runs more than are kept, so files must really drop off the end. The seed serves only as
    // a mark that tells the runs apart in their logs.
    for (int run = 1; run <= 7; ++run)
        ASSERT_EQ(Game(dir, {"--max-seconds", "0", "--seed", std::to_string(run)}).exitCode, 0);
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir / "data/logs")) names.push_back(e.path().filename());
    // Directory order is unspecified, hence the sort. Digits sort before letters, so
    // "housemouse.1.log" comes ahead of "housemouse.log". The comparison is exact, so one stray
    // file in the folder fails it.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"housemouse.1.log", "housemouse.2.log", "housemouse.3.log",
                                               "housemouse.4.log", "housemouse.log"}));
    // Each file starts with the command line of its run: the newest is run 7, the oldest kept run 3.
    const std::pair<const char*, int> kept[] = {
        {"housemouse.log", 7}, {"housemouse.1.log", 6}, {"housemouse.4.log", 3}};
    for (auto [name, run] : kept) {
        std::string text = Read(dir / "data/logs" / name);
        std::string first = text.substr(0, text.find('\n'));
        EXPECT_NE(first.find("--seed " + std::to_string(run)), std::string::npos) << name << ": " << first;
    }
    std::filesystem::remove_all(dir);
}

TEST(CrashReportTest, ASegfaultWritesAReportNamingTheCrashingFunctionAndTheNextLaunchSaysSo) {
    auto dir = Dir("segv");
    auto crash =
        Game(dir, {"--script", Script(dir, "wait 0.1\ncrash\n").string(), "--trace", (dir / "trace.jsonl").string()});
    // The shell's convention for death by signal: SIGSEGV is 11, so the code is 139. A handler
    // that wrote its report and then exited normally would fail here.
    EXPECT_EQ(crash.exitCode, 128 + SIGSEGV) << crash.stderrText;
    auto reports = Reports(dir / "data/logs");
    ASSERT_EQ(reports.size(), 1u) << crash.stderrText;
    EXPECT_TRUE(std::regex_match(reports[0].filename().string(), std::regex(R"(crash-\d{8}T\d{6}Z\.txt)")));
    EXPECT_NE(crash.stderrText.find("housemouse: crashed (SIGSEGV); the crash report is " + reports[0].string()),
              std::string::npos)
        << crash.stderrText;
    const std::string report = Read(reports[0]);
    // The address 0x0 shows a null access. The two function names require the backtrace to be
    // resolved to symbols, and the error line requires the latest log lines to reach the report
    // although the process is dying.
    for (const char* part : {"version: ", "commit: ", "signal: SIGSEGV (11) at 0x0",
                             "backtrace of the crashing thread:", "CrashOnPurpose()", "RunApp(", "last log lines:",
                             "[error] Crashing on purpose (the crash script command)", "command line: "})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    EXPECT_NE(report.find("--script " + (dir / "run.script").string()), std::string::npos) << report;
    // The trace ends with the crash, naming the report.
    std::istringstream trace(Read(dir / "trace.jsonl"));
    // Keeps only the final line. It must parse as whole JSON, so a record cut short by the crash
    // would throw here.
    std::string last;
    for (std::string l; std::getline(trace, l);) last = l;
    auto record = nlohmann::json::parse(last);
    EXPECT_EQ(record["kind"], "error");
    // Finding the text at position 0 makes this a prefix test: more may follow the report's path.
    EXPECT_EQ(record["text"].get<std::string>().rfind("crash: SIGSEGV; the report is " + reports[0].string(), 0), 0u)
        << last;

    const std::string warning = "The last run crashed; its crash report is " + reports[0].string();
    // Same folder, no crash: this launch finds the report left behind and gives the notice. The
    // third launch shows that the notice is used up by then, although the report has not been
    // removed by the test.
    auto next = Game(dir, {"--max-seconds", "0"});
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_NE(next.stderrText.find(warning), std::string::npos) << next.stderrText;
    auto after = Game(dir, {"--max-seconds", "0"});
    EXPECT_EQ(after.stderrText.find("The last run crashed"), std::string::npos) << "said once only";
    std::filesystem::remove_all(dir);
}

TEST(CrashReportTest, AnUncaughtExceptionIsReportedWithItsText) {
    auto dir = Dir("throw");
    auto crash = Game(dir, {"--script", Script(dir, "crash throw\n").string()});
    // An exception nobody catches ends in std::terminate and abort, so the signal is SIGABRT, 6,
    // and the code 134.
    EXPECT_EQ(crash.exitCode, 128 + SIGABRT) << crash.stderrText;
    auto reports = Reports(dir / "data/logs");
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = Read(reports[0]);
    EXPECT_NE(report.find("signal: SIGABRT (6)"), std::string::npos) << report;
    EXPECT_NE(report.find("reason: uncaught exception: thrown on purpose by the crash command"), std::string::npos);
    // The throwing function must still be on the stack when the report is written, so the
    // backtrace has to be taken before any unwinding loses it.
    EXPECT_NE(report.find("ThrowPastEveryCatch"), std::string::npos) << report;
    std::filesystem::remove_all(dir);
}

TEST(RunHeaderTest, TheFirstRecordSaysWhatBuildOptionsAndMachineMadeTheTrace) {
    auto dir = Dir("header");
    auto run = Game(dir, {"--max-seconds", "0.1", "--seed", "7", "--fps", "30", "--trace", (dir / "t.jsonl").string()});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::string text = Read(dir / "t.jsonl");
    auto first = nlohmann::json::parse(text.substr(0, text.find('\n')));
    EXPECT_EQ(first["kind"], "run");
    EXPECT_EQ(first["frame"], 0);
    EXPECT_TRUE(std::regex_match(first["version"].get<std::string>(), std::regex(R"(\d+\.\d+\.\d+)"))) << first;
    // The commit differs from build to build, so only its type is checked.
    EXPECT_TRUE(first["commit"].is_string());
    // Seed and frame rate are compared as JSON numbers; the strings "7" and "30" would not be
    // equal.
    EXPECT_EQ(first["seed"], 7);
    EXPECT_EQ(first["fps"], 30);
    auto options = first["options"].get<std::vector<std::string>>();
    // Game() puts --headless right after the program's path, so finding it in front shows that the
    // options leave the path out.
    EXPECT_EQ(options.front(), "--headless");
    EXPECT_NE(std::find(options.begin(), options.end(), "--seed"), options.end());
    EXPECT_EQ(first["platform"]["video"], "none");
    EXPECT_EQ(first["platform"]["audio"], "none");
    EXPECT_EQ(first["platform"]["kernel"].get<std::string>().rfind("Linux ", 0), 0u) << first;
    // The search begins at the end of the first line, past the header itself, so a hit could only
    // be a second one.
    EXPECT_EQ(text.find("\"kind\":\"run\"", text.find('\n')), std::string::npos) << "one header";
    std::filesystem::remove_all(dir);
}
