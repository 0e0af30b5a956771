// Cost of the preference store: a durable SetString (commit with a full sync) and a GetString.
#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {
// A folder on the same file system as real data folders would be, removed afterwards.
class BenchDir {
public:
    BenchDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("hm-bench-prefs-" + std::to_string(getpid()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::string kGameData =
    R"({"LevelCompleted":3,"Coins":0,"TotalScores":0,"CharacterUnlocked":[true,false,true],"RemoveAds":false,)"
    R"("FirstTime":false})";

void BM_SetStringDurable(benchmark::State& state) {
    BenchDir dir;
    auto store = PreferenceStore::Open(dir.path());
    int n = 0;
    for (auto _ : state) {
        // A changing value so every commit really writes.
        bool ok = store->SetString("GameData", kGameData + std::to_string(n++ & 7));
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetStringDurable)->Unit(benchmark::kMicrosecond);

void BM_GetString(benchmark::State& state) {
    BenchDir dir;
    auto store = PreferenceStore::Open(dir.path());
    store->SetString("GameData", kGameData);
    store->SetString("sounds_settings_key", "True");
    for (auto _ : state) {
        std::string v = store->GetString("GameData");
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetString)->Unit(benchmark::kMicrosecond);

void BM_GetStringMissingKey(benchmark::State& state) {
    BenchDir dir;
    auto store = PreferenceStore::Open(dir.path());
    store->SetString("GameData", kGameData);
    for (auto _ : state) {
        std::string v = store->GetString("GameAnalytics", "");
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_GetStringMissingKey)->Unit(benchmark::kMicrosecond);

// What game code pays through the static facade.
void BM_PlayerPrefsGetString(benchmark::State& state) {
    BenchDir dir;
    PlayerPrefs::Open(dir.path());
    PlayerPrefs::SetString("sounds_settings_key", "True");
    for (auto _ : state) {
        std::string v = PlayerPrefs::GetString("sounds_settings_key", "True");
        benchmark::DoNotOptimize(v);
    }
    PlayerPrefs::Close();
}
BENCHMARK(BM_PlayerPrefsGetString)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) {
    // Keep the store's log lines out of the benchmark table.
    Log::SetStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
