// Cost of the preference store: a durable SetString (commit with a full sync), a GetString, and opening a
// large store.
#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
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

// Launch cost of opening a store that has grown large (the full integrity and schema checks read all of it):
// Arg is thousands of keys with 1 KB values (5 make a file of about 25 MB, shown as file_MB).
void BM_OpenLargeStore(benchmark::State& state) {
    BenchDir dir;
    PreferenceStore::Open(dir.path()); // makes the file with our table
    {
        // One transaction beside the store keeps the set-up short; SetString would commit every key alone.
        sqlite3* db = nullptr;
        sqlite3_open((dir.path() / PreferenceStore::kFileName).c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO prefs(key, value) VALUES(?1, ?2)", -1, &st, nullptr);
        const std::string value(1000, 'v');
        for (int64_t i = 0; i < state.range(0) * 1000; ++i) {
            std::string key = "key" + std::to_string(i);
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    for (auto _ : state) {
        auto store = PreferenceStore::Open(dir.path());
        benchmark::DoNotOptimize(store->inMemory());
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(dir.path() / "prefs.sqlite3")) / 1e6;
}
BENCHMARK(BM_OpenLargeStore)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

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
