// The game's analytics sender against the reference collector (tools/collector/collector.py) on loopback: the
// collector is killed and started again on its port while events flow, and its store ends with every event once.
#include "platform/services/AnalyticsService.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

// One collector process, its first line read for the port it serves on.
class CollectorProcess {
public:
    explicit CollectorProcess(std::filesystem::path db) : db_(std::move(db)) {}
    ~CollectorProcess() { Kill(); }

    // Starts on `port` (0: a free one); the port in use, or 0 when it did not come up.
    int Start(int port) {
        int out[2];
        if (::pipe(out) != 0) return 0;
        const std::string script = std::string(HM_TEST_SOURCE_DIR) + "/tools/collector/collector.py";
        const std::string portText = std::to_string(port), db = db_.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl("/usr/bin/python3", "python3", script.c_str(), "--port", portText.c_str(), "--db", db.c_str(),
                    "--quiet", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        int bound = 0;
        if (std::sscanf(line.c_str(), "collector: listening on http://127.0.0.1:%d/", &bound) != 1) bound = 0;
        return bound;
    }

    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::filesystem::path db_;
    pid_t pid_ = -1;
};

// The store's events by queue id: p2 of each, and how many rows it has.
std::map<int64_t, std::string> Stored(const std::filesystem::path& db, int64_t& rows) {
    std::map<int64_t, std::string> events;
    rows = 0;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT id, p2 FROM events", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++rows;
                events[sqlite3_column_int64(st, 0)] = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return events;
}

} // namespace

TEST(CollectorLoopback, EveryEventIsStoredOnceThroughACollectorKilledAndRestartedMidRun) {
    const auto dir = std::filesystem::temp_directory_path() / ("hm-collector-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "queue");
    const auto db = dir / "store.sqlite3";
    CollectorProcess collector(db);
    const int port = collector.Start(0);
    ASSERT_GT(port, 0);

    AnalyticsOptions options;
    options.batchSize = 4;
    // Short waits so the outage is retried within the test; the game's own start at 2 s.
    options.initialBackoff = std::chrono::milliseconds(20);
    options.maxBackoff = std::chrono::milliseconds(80);
    AnalyticsService service;
    ASSERT_TRUE(service.Open(dir / "queue", "http://127.0.0.1:" + std::to_string(port) + "/collect", options));

    constexpr int kEvents = 60;
    auto delivered = [&](uint64_t n) {
        return service.WaitFor([n](const AnalyticsStats& s) { return s.deliveredEvents >= n; },
                               std::chrono::seconds(10));
    };
    for (int i = 1; i <= kEvents; ++i) {
        ASSERT_TRUE(service.AddProgressionEvent("start", "Mode 0", "GameplayStartWithLevel" + std::to_string(i)));
        if (i == 20) {
            // Mid-stream: some batches are in, the rest still coming, one perhaps in flight.
            ASSERT_TRUE(delivered(8));
            collector.Kill();
        }
        if (i == 40) {
            // Down long enough for the sender to see it.
            ASSERT_TRUE(service.WaitFor([](const AnalyticsStats& s) { return s.failedAttempts >= 2; },
                                        std::chrono::seconds(10)));
            ASSERT_EQ(collector.Start(port), port);
        }
    }
    ASSERT_TRUE(delivered(kEvents)) << service.stats().lastError;
    EXPECT_EQ(service.pendingCount(), 0);
    const AnalyticsStats stats = service.stats();
    service.Shutdown();
    collector.Kill();

    int64_t rows = 0;
    const auto stored = Stored(db, rows);
    EXPECT_EQ(rows, kEvents);
    ASSERT_EQ(stored.size(), static_cast<size_t>(kEvents));
    for (int i = 1; i <= kEvents; ++i) EXPECT_EQ(stored.at(i), "GameplayStartWithLevel" + std::to_string(i)) << i;
    EXPECT_EQ(stats.deliveredEvents, static_cast<uint64_t>(kEvents));
    EXPECT_GE(stats.failedAttempts, 2u);
    std::filesystem::remove_all(dir);
}
