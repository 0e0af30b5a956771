// Launch cost: from process start of the headless game to its first scene being started (the trace's first
// "scene" record), on a fresh data folder each time; and the same first scene built in-process.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/services/PlayerPrefs.h"
#include "scenes/GameScenes.h"
#include "sound/SoundManager.h"
#include "state/GameAssets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
std::filesystem::path GameBinary() {
    // The bench programs live in <build>/bench, the game in <build>.
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "housemouse";
}

std::filesystem::path FreshDir(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("hm-bench-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

// One launch: seconds until the first scene record, and until the process ended (-1 on failure).
std::pair<double, double> Launch(const std::filesystem::path& dir) {
    auto script = dir / "quit.script";
    std::ofstream(script) << "quit\n";
    std::vector<std::string> args = {GameBinary().string(),   "--headless", "--quiet", "--data-dir",
                                     (dir / "data").string(), "--trace",    "-",       "--script",
                                     script.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return {-1, -1};
    }
    double firstScene = -1;
    std::string pending;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        if (firstScene >= 0) continue;
        pending.append(buf, static_cast<size_t>(n));
        if (pending.find("\"kind\":\"scene\"") != std::string::npos)
            firstScene = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, -1};
    return {firstScene, total};
}

void BM_ProcessStartToFirstScene(benchmark::State& state) {
    if (!std::filesystem::exists(GameBinary())) {
        state.SkipWithError("the game binary is not built next to bench/");
        return;
    }
    double totals = 0;
    int runs = 0;
    for (auto _ : state) {
        auto dir = FreshDir("launch");
        auto [first, total] = Launch(dir);
        std::filesystem::remove_all(dir);
        if (first < 0) {
            state.SkipWithError("the game did not start its first scene");
            return;
        }
        state.SetIterationTime(first);
        totals += total;
        ++runs;
    }
    state.counters["whole_run_ms"] = runs ? 1000.0 * totals / runs : 0.0;
}
BENCHMARK(BM_ProcessStartToFirstScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The game's side of it: registering the scenes, building the first one with its managers and running its
// first frame, on a fresh preference store.
void BM_FirstSceneInProcess(benchmark::State& state) {
    Log::SetStderr(false);
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        SoundManager::ResetForTests();
        GameAssets::ResetToAuthored();
        auto dir = FreshDir("inproc");
        PlayerPrefs::Open(dir);
        state.ResumeTiming();
        RegisterGameScenes();
        SceneManager::LoadFirstScene();
        Engine::Step(1.0f / 60.0f);
        state.PauseTiming();
        Engine::Reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSceneInProcess)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
