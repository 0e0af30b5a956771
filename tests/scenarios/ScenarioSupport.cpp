/*
 * Spawns the game as a child process for a test and turns the trace it leaves behind into parsed
 * records. A scenario run gets a folder of its own, the command line is built around it, and the
 * trace is read back only once the child has exited, so nothing is streamed. The process runner
 * knows nothing of scripts, so tests also call it directly with their own arguments and
 * environment. In memory, only the folder counter and the kept-trace counts carry over from one
 * run to the next.
 */
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// The pid keeps parallel test processes apart, the clock a later process that gets the same pid,
// and the counter two calls within one clock tick. Nothing here deletes the folder; the tests do
// so once they have passed.
std::filesystem::path MakeRunDir(const std::string& stem) {
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto dir = std::filesystem::temp_directory_path() / ("hm-scenario-" + stem + "-" + std::to_string(::getpid()) +
                                                         "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

// A missing file reads as an empty string, so a run that wrote no trace ends up with no records
// rather than an exception.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// With HM_KEEP_TRACES=<folder>, every run's trace is kept there as <suite>.<test>[.n].jsonl with the run folder
// written as "RUN", so two builds' traces can be compared file by file.
void KeepTrace(const std::string& text, const std::filesystem::path& runDir) {
    const char* keep = std::getenv("HM_KEEP_TRACES");
    // Null outside a running test, where there is no name to file the trace under.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!keep || !*keep || !info) return;
    static std::map<std::string, int> runsPerTest;
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would otherwise be taken as folders.
    for (char& c : name)
        if (c == '/') c = '_';
    // The first run in a test keeps the plain name, the second gets ".1", the third ".2".
    int n = runsPerTest[name]++;
    if (n > 0) name += "." + std::to_string(n);
    std::string kept = text;
    const std::string dir = runDir.string();
    for (size_t at = kept.find(dir); at != std::string::npos; at = kept.find(dir, at))
        kept.replace(at, dir.size(), "RUN");
    std::filesystem::create_directories(keep);
    std::ofstream(std::filesystem::path(keep) / (name + ".jsonl"), std::ios::binary) << kept;
}
} // namespace

std::filesystem::path GameBinary() {
    return std::filesystem::path(HM_TEST_BINARY_DIR) / "housemouse";
}

std::vector<std::string> SoftwareGlEnvironment(const char* videoDriver) {
    std::vector<std::string> env;
    bool audio = false, threads = false;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // The inherited driver is dropped even when a new one follows, so the variable never
        // appears twice.
        if (entry.rfind("SDL_VIDEODRIVER=", 0) == 0) continue;
        audio = audio || entry.rfind("SDL_AUDIODRIVER=", 0) == 0;
        threads = threads || entry.rfind("LP_NUM_THREADS=", 0) == 0;
        env.push_back(std::move(entry));
    }
    if (videoDriver) env.push_back(std::string("SDL_VIDEODRIVER=") + videoDriver);
    if (!audio) env.push_back("SDL_AUDIODRIVER=dummy");
    if (!threads) env.push_back("LP_NUM_THREADS=1");
    return env;
}

ProcessRun RunProcess(const std::vector<std::string>& argvText, const std::filesystem::path& dir,
                      const std::vector<std::string>& env) {
    ProcessRun run;
    std::filesystem::create_directories(dir);
    const auto outPath = dir / "stdout.txt";
    const auto errPath = dir / "stderr.txt";
    // posix_spawn takes mutable char pointers, hence the copies; they must stay unchanged while
    // argv and envp point into them.
    std::vector<std::string> words = argvText, envText = env;
    std::vector<char*> argv, envp;
    for (auto& a : words) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno; exitCode keeps its initial
    // -1.
    if (rc != 0) {
        run.stderrText = "cannot start " + argvText.front() + ": " + std::strerror(rc);
        return run;
    }
    int status = 0;
    // A signal to the test process can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by SIGKILL (9) reports 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    run.stdoutText = Slurp(outPath);
    run.stderrText = Slurp(errPath);
    return run;
}

std::vector<nlohmann::json> ScenarioRun::Of(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& r : trace)
        if (r.value("kind", "") == kind) out.push_back(r);
    return out;
}

// The exit code is reset, but words are appended to whatever args already holds. Words split at
// whitespace and quotes mean nothing: "# args: --seed 11" adds two. If several exit lines occur,
// the last one counts.
void ReadDirectives(const std::filesystem::path& script, std::vector<std::string>& args, int& exitCode) {
    exitCode = 0;
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# args:", 0) == 0) {
            std::istringstream words(line.substr(7));
            for (std::string w; words >> w;) args.push_back(w);
        } else if (line.rfind("# exit:", 0) == 0) {
            exitCode = std::stoi(line.substr(7));
        }
    }
}

ScenarioRun RunScenario(const std::filesystem::path& script, const std::vector<std::string>& extraArgs) {
    ScenarioRun run;
    run.dir = MakeRunDir(script.stem().string());
    auto tracePath = run.dir / "trace.jsonl";
    std::vector<std::string> args = {
        GameBinary().string(), "--headless", "--quiet",      "--data-dir", (run.dir / "data").string(), "--trace",
        tracePath.string(),    "--script",   script.string()};
    // Extras go last because some tests pass a second --data-dir to put the run on a folder they
    // prepared.
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    ProcessRun process = RunProcess(args, run.dir);
    run.exitCode = process.exitCode;
    run.stderrText = process.stderrText;

    std::string traceText = Slurp(tracePath);
    // Kept as raw text before parsing, so malformed lines are in the copy too.
    KeepTrace(traceText, run.dir);
    std::istringstream lines(traceText);
    for (std::string l; std::getline(lines, l);) {
        // With exceptions off, a line cut short or empty comes back as discarded and lands in
        // badLines.
        auto j = nlohmann::json::parse(l, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("t") || !j.contains("frame") || !j.contains("kind")) {
            run.badLines.push_back(l);
            continue;
        }
        run.trace.push_back(std::move(j));
    }
    return run;
}
