// Progression events, stored first in <dir>/analytics.sqlite3 (durable), then posted in batches to a collector
// by one worker thread with capped exponential backoff, or the wait a busy collector asks for. A batch leaves
// the queue after a 2xx answer, whatever its body (which is never read), so
// nothing is lost offline and a restart sends what is left; a batch may arrive twice, and every event carries
// an id no other installation uses, so the collector keeps one (docs/analytics.md). The queue is capped in
// count and age: past either, the oldest events go.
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
    // With no collector, or a dead one, the queue would grow without end: beyond this many events the oldest
    // are dropped as new ones come, and events older than maxAge are dropped when the queue is opened.
    std::int64_t maxEvents = 10000;
    std::chrono::hours maxAge{24 * 30};
};

struct AnalyticsStats {
    std::uint64_t attempts = 0;       // batches posted
    std::uint64_t failedAttempts = 0; // posts without a 2xx answer
    std::uint64_t deliveredBatches = 0;
    std::uint64_t deliveredEvents = 0;
    long lastStatus = 0;
    std::string lastError;
    // The wait before the next try, chosen after the last attempt that failed.
    std::chrono::milliseconds lastWait{0};
    std::uint64_t droppedEvents = 0; // removed unsent by the caps since Open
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
    // The random id this queue's events carry, made once with the queue and kept in it.
    std::string installationId() const;
    std::int64_t pendingCount() const;
    AnalyticsStats stats() const;
    // Waits until pred(stats) holds (checked after every send attempt) or the timeout passes.
    bool WaitFor(const std::function<bool(const AnalyticsStats&)>& pred, std::chrono::milliseconds timeout) const;

    // A random (version 4) UUID, e.g. "3f2b6c1e-8a4d-4f0b-9c7e-2d5a1b3c4e6f".
    static std::string NewInstallationId();
    // The wait after `failures` failed attempts in a row: initial, doubling, capped at max.
    static std::chrono::milliseconds BackoffDelay(int failures, std::chrono::milliseconds initial,
                                                  std::chrono::milliseconds max);
    // The longest wait a collector's Retry-After is followed to.
    static constexpr std::chrono::minutes kMaxRetryAfter{10};
    // The wait after a failed attempt: what a 429 or 503 answer asks for in its Retry-After (at least a
    // second, at most kMaxRetryAfter), else the backoff.
    static std::chrono::milliseconds RetryDelay(const HttpResponse& answer, int failures,
                                                std::chrono::milliseconds initial, std::chrono::milliseconds max);

private:
    struct Impl;
    bool Enqueue(std::string_view status, std::string_view p1, std::string_view p2);
    void EnsureOpen();
    void Prepare(AnalyticsOptions options);
    static void Run(std::shared_ptr<Impl> impl);

    std::shared_ptr<Impl> impl_;
    std::thread worker_;
};
