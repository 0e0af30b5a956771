// Progression events, stored first in <dir>/analytics.sqlite3 (durable), then posted in batches to a collector
// by one worker thread with capped exponential backoff. A batch leaves the queue only after a 2xx answer, so
// nothing is lost offline and a restart sends what is left.
#pragma once

#include "platform/services/HttpClient.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

struct AnalyticsOptions {
    // Per request; the service adds its own cancel token.
    HttpOptions http;
    int batchSize = 50;
    std::chrono::milliseconds initialBackoff{2000};
    std::chrono::milliseconds maxBackoff{std::chrono::minutes(5)};
    // How long Shutdown waits for the worker before leaving it behind.
    std::chrono::milliseconds shutdownWait{2000};
    // Null means the libcurl client.
    std::shared_ptr<HttpClient> client;
};

struct AnalyticsStats {
    std::uint64_t attempts = 0;       // batches posted
    std::uint64_t failedAttempts = 0; // posts without a 2xx answer
    std::uint64_t deliveredBatches = 0;
    std::uint64_t deliveredEvents = 0;
    long lastStatus = 0;
    std::string lastError;
};

// Its operations are called from one thread (the main thread); the sender is its own worker thread.
class AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.sqlite3";

    AnalyticsService();
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // The process-wide service game code uses. It is never destroyed; the app calls Shutdown at quit.
    static AnalyticsService& Instance();

    // Opens the queue (closing an earlier one) and, with a collector address, starts sending. An empty or
    // non-http(s) address keeps every event queued. Returns false when the queue is only in memory.
    bool Open(const std::filesystem::path& dir, const std::string& collectorUrl, AnalyticsOptions options = {});
    // Queues the "initialize" record.
    void Initialize();
    // status is "start", "complete" or "fail"; p1 must not be empty, p2 may be. False when the event was refused
    // or could not be stored.
    bool AddProgressionEvent(std::string_view status, std::string_view p1, std::string_view p2 = "");
    // Sends now, cutting short a backoff wait.
    void Flush();
    // Stops the worker promptly, aborting a request in flight; the queue stays on disk.
    void Shutdown();

    bool isOpen() const;
    bool sending() const;
    std::int64_t pendingCount() const;
    AnalyticsStats stats() const;
    // Waits until pred(stats) holds (checked after every send attempt) or the timeout passes.
    bool WaitFor(const std::function<bool(const AnalyticsStats&)>& pred, std::chrono::milliseconds timeout) const;

    // The wait after `failures` failed attempts in a row: initial, doubling, capped at max.
    static std::chrono::milliseconds BackoffDelay(int failures, std::chrono::milliseconds initial,
                                                  std::chrono::milliseconds max);

private:
    struct Impl;
    bool Enqueue(std::string_view status, std::string_view p1, std::string_view p2);
    void EnsureOpen();
    static void Run(std::shared_ptr<Impl> impl);

    std::shared_ptr<Impl> impl_;
    std::thread worker_;
};
