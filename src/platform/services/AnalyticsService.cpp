/*
 * Stores analytics events in a SQLite queue and posts them to a collector in batches from a
 * background thread. Enqueue writes an event and wakes the sender; Run reads the oldest events,
 * posts them as JSON and deletes them only after the collector has accepted them, backing off
 * after failures. Both sides share one Impl, held by shared_ptr and guarded by its mutex, which
 * the sender gives up while it is on the network or waiting. Open must come before events are to
 * be sent, since without it they go to a queue in memory that has no sender. Shutdown stops the
 * sender but waits for it only a limited time.
 */
#include "platform/services/AnalyticsService.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Trace.h"
#include "platform/services/Json.h"
#include "platform/services/SqliteDatabase.h"
#include "platform/services/SqliteStatement.h"
#include "platform/services/Url.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>

namespace {
// The sender thread hands its lines to the main thread: log sinks (the trace among them) are main-thread things.
// The line keeps the file and line of the worker's call.
void WorkerLog(LogLevel level, LogText text) {
    // The sender calls this with the mutex held; handing the line over keeps it from waiting on a
    // log sink.
    MainThreadDispatcher::Enqueue([level, text = std::move(text)] { Log::Write(level, text); });
}
} // namespace

namespace {
// AUTOINCREMENT: an id is never used twice in one queue, even after its event has gone, so the installation id
// and the event id together name an event once. Queues made before the meta table gain it on open.
const char* const kSchema = "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "time TEXT NOT NULL, status TEXT NOT NULL, p1 TEXT NOT NULL, p2 TEXT NOT NULL);"
                            "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                            "WITHOUT ROWID;";
const char* const kInsert = "INSERT INTO events(time, status, p1, p2) VALUES(?1, ?2, ?3, ?4)";
// Oldest first, and in id order, because a sent batch is removed with one "up to this id" delete.
const char* const kSelect = "SELECT id, time, status, p1, p2 FROM events ORDER BY id LIMIT ?1";
// Events added while a batch is on its way get higher ids, so this delete cannot take them.
const char* const kDeleteUpTo = "DELETE FROM events WHERE id <= ?1";
const char* const kCount = "SELECT COUNT(*) FROM events";
// Keeps the newest ?1 events.
const char* const kDropOldest =
    "DELETE FROM events WHERE id <= (SELECT id FROM events ORDER BY id DESC LIMIT 1 OFFSET ?1)";
// Times are stored as fixed-width UTC text, so text order is time order.
const char* const kDropOlderThan = "DELETE FROM events WHERE time < ?1";
const char* const kGetMeta = "SELECT value FROM meta WHERE key = ?1";
const char* const kSetMeta = "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)";

// Resets a prepared statement on every way out of a scope. SQLite refuses new values for a
// statement that was stepped and not reset, and an unfinished SELECT would keep its read open.
struct ResetOnExit {
    SqliteStatement& st;
    ~ResetOnExit() { st.Reset(); }
};

// ISO 8601 in UTC with milliseconds, e.g. 2024-05-01T12:00:00.250Z.
std::string UtcText(std::chrono::system_clock::time_point now) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    // The padding to three digits writes 7 ms as .007. Without it the width would vary, and
    // comparing times as text would go wrong.
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

std::string UtcNow() {
    return UtcText(std::chrono::system_clock::now());
}
} // namespace

// State shared by the service and its sender. The mutex guards the database, the counters and the
// flags; `url`, `options` and `client` are filled in before the sender starts and are only read
// after that.
struct AnalyticsService::Impl {
    mutable std::mutex mutex;
    // `wake` signals the sender that there is something to do; `progress` signals waiting callers
    // that an attempt or the whole thread has ended.
    std::condition_variable wake;
    mutable std::condition_variable progress;

    // Declared before the statements: members are destroyed in reverse order, so the statements go
    // while the database is still there.
    std::unique_ptr<SqliteDatabase> db;
    SqliteStatement insert, select, deleteUpTo, count, dropOldest;
    std::string installation;
    // Events in the queue, kept up to date so the cap costs nothing while the queue is under it.
    std::int64_t queued = 0;
    // How many drops have already been logged. If Open reported 12 and the total is 15 at
    // shutdown, the closing line speaks of 3.
    std::uint64_t droppedReported = 0;

    std::string url;
    AnalyticsOptions options;
    std::shared_ptr<HttpClient> client;
    // The same object is placed in the HTTP options, which lets Shutdown interrupt a request that
    // is under way.
    std::shared_ptr<HttpCancel> cancel = std::make_shared<HttpCancel>();

    // `stop` stays set once raised, while `newEvents` and `flush` are cleared at the start of each
    // round of the sender.
    bool stop = false;
    bool newEvents = false;
    bool flush = false;
    bool workerDone = false;
    AnalyticsStats stats;

    explicit Impl(std::unique_ptr<SqliteDatabase> database) : db(std::move(database)) {
        insert = SqliteStatement(db->handle(), kInsert);
        select = SqliteStatement(db->handle(), kSelect);
        deleteUpTo = SqliteStatement(db->handle(), kDeleteUpTo);
        count = SqliteStatement(db->handle(), kCount);
        dropOldest = SqliteStatement(db->handle(), kDropOldest);
    }

    std::int64_t Count() {
        ResetOnExit reset{count};
        return count.Step() == SQLITE_ROW ? count.ColumnInt(0) : 0;
    }

    // Drops the oldest events beyond the cap; the mutex is held.
    void Cap() {
        if (queued <= options.maxEvents) return;
        ResetOnExit reset{dropOldest};
        // Seven events with ids 1 to 7 and a cap of 5: counting down from the newest, offset 5
        // lands on id 2, so 1 and 2 are deleted and five remain.
        if (!dropOldest.Bind(1, std::max<std::int64_t>(options.maxEvents, 0)) || dropOldest.Step() != SQLITE_DONE)
            return;
        auto dropped = static_cast<std::uint64_t>(sqlite3_changes(db->handle()));
        stats.droppedEvents += dropped;
        queued = Count();
    }

    // The queue's installation id, made and stored the first time.
    void LoadInstallation() {
        {
            // The inner block finishes with the reading statement before the writing one is made.
            SqliteStatement get(db->handle(), kGetMeta);
            if (get.Bind(1, std::string_view("installation")) && get.Step() == SQLITE_ROW)
                installation = get.ColumnText(0);
        }
        if (!installation.empty()) return;
        // The new id is used for this run even if storing it fails.
        installation = AnalyticsService::NewInstallationId();
        SqliteStatement set(db->handle(), kSetMeta);
        if (!set.Bind(1, std::string_view("installation")) || !set.Bind(2, installation) || set.Step() != SQLITE_DONE)
            Log::Error("Analytics: storing the installation id failed (" + db->LastError() + ")");
    }
};

AnalyticsService::AnalyticsService() = default;

AnalyticsService::~AnalyticsService() {
    Shutdown();
}

namespace {
// The context's, so never destroyed: its worker may outlive static destruction order otherwise.
struct Service final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    AnalyticsService service;
    void Reset() override { service.Shutdown(); }
};
} // namespace

AnalyticsService& AnalyticsService::Instance() {
    return EngineContext::Get<Service>().service;
}

bool AnalyticsService::Open(const std::filesystem::path& dir, const std::string& collectorUrl,
                            AnalyticsOptions options) {
    // Opening again first ends the earlier sender and lets go of its queue.
    Shutdown();
    auto db = SqliteDatabase::Open(dir / kFileName, "Analytics queue", kSchema,
                                   {kInsert, kSelect, kDeleteUpTo, kCount, kDropOldest, kGetMeta, kSetMeta});
    // Read now because `db` is moved into the Impl on the next line. It becomes the result, which
    // tells whether the queue is in a file, not whether events are being sent.
    bool onDisk = db->storage() == SqliteDatabase::Storage::File;
    impl_ = std::make_shared<Impl>(std::move(db));
    Prepare(std::move(options));

    // What a long time without a collector left behind: too old to matter, or more than the cap keeps.
    Impl& s = *impl_;
    {
        SqliteStatement old(s.db->handle(), kDropOlderThan);
        // The cutoff goes through the same UtcText as the stored times, which makes the text
        // comparison in the query valid. No lock is needed here, as the sender does not exist yet.
        auto cutoff = std::chrono::system_clock::now() - s.options.maxAge;
        if (old.Bind(1, UtcText(cutoff)) && old.Step() == SQLITE_DONE)
            s.stats.droppedEvents += static_cast<std::uint64_t>(sqlite3_changes(s.db->handle()));
    }
    s.queued = s.Count();
    s.Cap();
    if (s.stats.droppedEvents > 0) {
        // `maxAge` counts hours, so 720 prints as 30 days.
        Log::Warning("Analytics: " + std::to_string(s.stats.droppedEvents) +
                     " queued events were dropped unsent, the oldest first (the queue keeps " +
                     std::to_string(s.options.maxEvents) + " events for at most " +
                     std::to_string(s.options.maxAge.count() / 24) + " days)");
        s.droppedReported = s.stats.droppedEvents;
    }

    // A refused address leaves `url` empty and starts no thread, so sending() stays false while
    // events still collect in the queue.
    if (!collectorUrl.empty() && !Url::IsHttp(collectorUrl))
        Log::Warning("Analytics: the collector address is not http(s); events stay queued");
    else if (!collectorUrl.empty()) {
        // Before the sender starts: its first batch leaves a few frames into the run, while the library, opened on
        // its own thread, would still be loading, and the answer would come frames later than it does.
        HttpClient::OpenLibrary();
        // Must be set before the thread starts, since both sides read it without the lock. The
        // thread gets its own shared_ptr to the state.
        impl_->url = collectorUrl;
        worker_ = std::thread(&AnalyticsService::Run, impl_);
    }
    return onDisk;
}

void AnalyticsService::Prepare(AnalyticsOptions options) {
    Impl& s = *impl_;
    // A batch size of 0 would select nothing, and the sender would take a full queue for an empty
    // one.
    if (options.batchSize < 1) options.batchSize = 1;
    if (options.maxEvents < 1) options.maxEvents = 1;
    s.client = options.client ? options.client : std::make_shared<HttpClient>();
    s.options = std::move(options);
    // Has to follow the move above, which replaces the whole options value, the HTTP part
    // included.
    s.options.http.cancel = s.cancel;
    // Only the status says whether a batch arrived; a large or slow body must not turn a delivery into a retry.
    s.options.http.readBody = false;
    s.LoadInstallation();
}

// Lets events be recorded before any Open. No sender is started and `url` stays empty, so these
// events are only stored.
void AnalyticsService::EnsureOpen() {
    if (impl_) return;
    Log::Warning("Analytics: no queue folder opened; events are kept in memory and not sent");
    impl_ = std::make_shared<Impl>(SqliteDatabase::OpenInMemory("Analytics queue", kSchema));
    Prepare({});
}

std::string AnalyticsService::NewInstallationId() {
    std::random_device random;
    std::uint8_t bytes[16];
    // Each 32-bit random word is cut into four bytes, lowest first, so four words fill the
    // sixteen.
    for (std::size_t i = 0; i < sizeof bytes; i += 4) {
        std::uint32_t word = random();
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // These two lines overwrite the fixed bits and leave the rest random: 0xab becomes 0x4b here,
    // and 0xff becomes 0xbf below.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the closing zero make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string AnalyticsService::installationId() const {
    if (!impl_) return {};
    std::lock_guard lock(impl_->mutex);
    return impl_->installation;
}

void AnalyticsService::Initialize() {
    // Goes straight to Enqueue because "initialize" is not among the statuses AddProgressionEvent
    // lets through.
    Enqueue("initialize", "", "");
}

bool AnalyticsService::AddProgressionEvent(std::string_view status, std::string_view p1, std::string_view p2) {
    if (status != "start" && status != "complete" && status != "fail") {
        Log::Warning("Analytics: unknown progression status '" + std::string(status) + "', event dropped");
        return false;
    }
    // The second name may be empty; only the first is required.
    if (p1.empty()) {
        Log::Warning("Analytics: a progression event needs a first name, event dropped");
        return false;
    }
    return Enqueue(status, p1, p2);
}

// True means the event is stored, not that it was delivered. A failed insert is logged and returns
// false without waking the sender.
bool AnalyticsService::Enqueue(std::string_view status, std::string_view p1, std::string_view p2) {
    EnsureOpen();
    Impl& s = *impl_;
    {
        std::lock_guard lock(s.mutex);
        ResetOnExit reset{s.insert};
        std::string time = UtcNow();
        bool bound = s.insert.Bind(1, time) && s.insert.Bind(2, status) && s.insert.Bind(3, p1) && s.insert.Bind(4, p2);
        if (!bound || s.insert.Step() != SQLITE_DONE) {
            Log::Error("Analytics: storing an event failed (" + s.db->LastError() + ")");
            return false;
        }
        s.queued++;
        // Runs after the insert, so at the cap the oldest event makes room and the new one stays.
        s.Cap();
        s.newEvents = true;
    }
    // Notified after the lock is released, so the woken sender does not run straight into a held
    // mutex.
    s.wake.notify_all();
    Trace::Emit("analytics", {{"status", status}, {"p1", p1}, {"p2", p2}});
    return true;
}

// Returns at once without waiting for delivery. It also ends a backoff wait early, which a new
// event does not do.
void AnalyticsService::Flush() {
    if (!impl_) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->flush = true;
    }
    impl_->wake.notify_all();
}

void AnalyticsService::Shutdown() {
    if (!impl_) return;
    // Taking the state out first makes the service count as closed from here on, and a second call
    // returns at once.
    std::shared_ptr<Impl> s = std::move(impl_);
    {
        std::lock_guard lock(s->mutex);
        s->stop = true;
        // All that the cap dropped in this run, in one line.
        if (s->stats.droppedEvents > s->droppedReported)
            Log::Warning("Analytics: " + std::to_string(s->stats.droppedEvents - s->droppedReported) +
                         " events were dropped unsent in this run, the oldest first (the queue keeps " +
                         std::to_string(s->options.maxEvents) + " events)");
    }
    // Two ways to reach the sender: the notification ends its waits, and the cancel ends a request
    // in progress.
    s->wake.notify_all();
    s->cancel->Cancel();
    if (!worker_.joinable()) return;
    bool done;
    {
        std::unique_lock lock(s->mutex);
        // `workerDone` is set as the sender's loop ends, so once it is seen the join has almost
        // nothing left to wait for.
        done = s->progress.wait_for(lock, s->options.shutdownWait, [&] { return s->workerDone; });
    }
    if (done) {
        worker_.join();
    } else {
        // The worker keeps its own reference to the shared state, so leaving it behind is safe.
        Log::Warning("Analytics: the sender did not stop in time; it is left to finish on its own");
        worker_.detach();
    }
}

bool AnalyticsService::isOpen() const {
    return impl_ != nullptr;
}

bool AnalyticsService::sending() const {
    return impl_ && !impl_->url.empty();
}

std::int64_t AnalyticsService::pendingCount() const {
    if (!impl_) return 0;
    std::lock_guard lock(impl_->mutex);
    // Asks the database itself instead of returning the running `queued` figure.
    return impl_->Count();
}

AnalyticsStats AnalyticsService::stats() const {
    if (!impl_) return {};
    std::lock_guard lock(impl_->mutex);
    return impl_->stats;
}

bool AnalyticsService::WaitFor(const std::function<bool(const AnalyticsStats&)>& pred,
                               std::chrono::milliseconds timeout) const {
    if (!impl_) return false;
    std::unique_lock lock(impl_->mutex);
    // The predicate runs with the mutex held, so it must look only at the stats it is given;
    // calling stats() or pendingCount() from it would lock the same mutex twice. False means the
    // time ran out first.
    return impl_->progress.wait_for(lock, timeout, [&] { return pred(impl_->stats); });
}

std::chrono::milliseconds AnalyticsService::RetryDelay(const HttpResponse& answer, int failures,
                                                       std::chrono::milliseconds initial,
                                                       std::chrono::milliseconds max) {
    const bool busy = answer.status == 429 || answer.status == 503;
    // A Retry-After is heeded only with 429 (too many requests) or 503 (unavailable); other
    // failures use the doubling delay.
    if (!busy || !answer.retryAfterSeconds) return BackoffDelay(failures, initial, max);
    const auto cap = std::chrono::duration_cast<std::chrono::seconds>(kMaxRetryAfter).count();
    // The collector's figure replaces the backoff even if it is longer than `max`, within its own
    // limits: 0 becomes 1 second, and anything above kMaxRetryAfter becomes that.
    return std::chrono::seconds(std::clamp<long>(*answer.retryAfterSeconds, 1, cap));
}

std::chrono::milliseconds AnalyticsService::BackoffDelay(int failures, std::chrono::milliseconds initial,
                                                         std::chrono::milliseconds max) {
    if (failures < 1) return std::chrono::milliseconds(0);
    auto delay = initial;
    // With 1 s initial and 30 s max, failures 1, 2 and 3 wait 1, 2 and 4 s, and the sixth gets 30
    // instead of 32. Stopping at `max` also keeps a long outage from overflowing the delay.
    for (int i = 1; i < failures && delay < max; ++i) delay *= 2;
    return delay < max ? delay : max;
}

// The sender's loop. It takes the shared_ptr by value, so the state outlives the service if
// Shutdown has to detach the thread.
void AnalyticsService::Run(std::shared_ptr<Impl> impl) {
    Impl& s = *impl;
    std::unique_lock lock(s.mutex);
    int failures = 0;
    while (!s.stop) {
        // Cleared before the queue is read, with the mutex held. An event stored during the post
        // sets the flag again, so it is not missed.
        s.newEvents = false;
        s.flush = false;

        nlohmann::json batch = nlohmann::json::array();
        std::int64_t lastId = 0;
        {
            ResetOnExit reset{s.select};
            s.select.Bind(1, static_cast<std::int64_t>(s.options.batchSize));
            int rc;
            while ((rc = s.select.Step()) == SQLITE_ROW) {
                lastId = s.select.ColumnInt(0);
                // `uid` joins the installation and the event id and stays the same when a batch is
                // sent twice, so a collector can recognise repeats.
                batch.push_back({{"id", lastId},
                                 {"time", s.select.ColumnText(1)},
                                 {"status", s.select.ColumnText(2)},
                                 {"p1", s.select.ColumnText(3)},
                                 {"p2", s.select.ColumnText(4)},
                                 {"installation", s.installation},
                                 {"uid", s.installation + "-" + std::to_string(lastId)}});
            }
            if (rc != SQLITE_DONE)
                WorkerLog(LogLevel::Error, "Analytics: reading the queue failed (" + s.db->LastError() + ")");
        }
        if (batch.empty()) {
            // There is no timeout: an idle sender sleeps until a new event, a flush or the stop.
            s.wake.wait(lock, [&] { return s.stop || s.newEvents || s.flush; });
            continue;
        }

        std::string body = Json::Dump(batch);
        // The request runs without the lock, otherwise Enqueue would block the caller for as long
        // as the network takes.
        lock.unlock();
        HttpResponse response = s.client->Post(s.url, body, "application/json", s.options.http);
        lock.lock();

        s.stats.attempts++;
        s.stats.lastStatus = response.status;
        bool delivered = false;
        if (response.ok) {
            ResetOnExit reset{s.deleteUpTo};
            // Deleting only after acceptance means an interrupted run sends the batch again rather
            // than losing it.
            if (s.deleteUpTo.Bind(1, lastId) && s.deleteUpTo.Step() == SQLITE_DONE) {
                // Cap may have dropped part of this batch during the post, so the rows really
                // deleted are subtracted: if 3 of 10 were already gone, the count falls by 7.
                s.queued = std::max<std::int64_t>(0, s.queued - sqlite3_changes(s.db->handle()));
                delivered = true;
                s.stats.deliveredBatches++;
                s.stats.deliveredEvents += batch.size();
                s.stats.lastError.clear();
            } else {
                // `delivered` stays false here, so the same batch is tried again after a wait.
                s.stats.lastError = "removing a sent batch failed: " + s.db->LastError();
                WorkerLog(LogLevel::Error, "Analytics: " + s.stats.lastError);
            }
        } else {
            s.stats.lastError = response.error;
            // One line per outage, not one per retry.
            if (failures == 0)
                WorkerLog(LogLevel::Warning,
                          "Analytics: the collector did not take the events (" +
                              (response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error) +
                              "); they stay queued and are sent later");
        }
        if (delivered) {
            // Starting from zero again also lets the next outage log its one line.
            failures = 0;
        } else {
            // Counted before the delay is worked out, so the first failure waits the initial
            // backoff and not zero.
            failures++;
            s.stats.failedAttempts++;
            s.stats.lastWait = RetryDelay(response, failures, s.options.initialBackoff, s.options.maxBackoff);
        }
        s.progress.notify_all();
        // New events do not cut the wait short, so a busy game cannot hammer a failing collector.
        // After a delivery there is no wait, and the next batch follows at once.
        if (!delivered && !s.stop) s.wake.wait_for(lock, s.stats.lastWait, [&] { return s.stop || s.flush; });
    }
    // Set under the lock after the last use of the database, then announced to a waiting Shutdown.
    s.workerDone = true;
    s.progress.notify_all();
}
