/*
 * Keeps string preferences in an SQLite table and queues the changes the file does not take. A
 * change runs straight against the database while nothing waits; once one fails, it and those
 * after it gather in pending_, which reads consult before the table. A retry thread, or a caller
 * of Flush, opens the file if it was locked at launch and writes the queue in one transaction. One
 * mutex guards the database, the statements and the queue, and is let go while that file is being
 * opened.
 */
#include "platform/services/PreferenceStore.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

#include <sqlite3.h>

#include <algorithm>

namespace {
// Opening compares the CREATE text recorded in the file with this one, so an edit to the columns,
// even to their spacing, makes existing files count as damaged and be moved aside.
const char* const kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                            "WITHOUT ROWID;";
const char* const kGet = "SELECT value FROM prefs WHERE key = ?1";
const char* const kSet = "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
const char* const kDelete = "DELETE FROM prefs WHERE key = ?1";
const char* const kDeleteAll = "DELETE FROM prefs";

// The retry thread's waits between attempts, while another program holds the file.
constexpr std::chrono::milliseconds kFirstRetry{20};
// Waits double up to this cap: 20, 40, 80, 160, 320, 640, then 1000 ms. Flush paces its attempts
// the same way.
constexpr std::chrono::milliseconds kLongestRetry{1000};

// Resets the statement whatever way the caller leaves.
struct ResetOnExit {
    SqliteStatement& st;
    // A SELECT left on its row keeps a read transaction open, which can get in the way of later
    // writes and checkpoints.
    ~ResetOnExit() { st.Reset(); }
};

// Extended codes carry the primary one in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xff is 5, SQLITE_BUSY.
bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string KeyList(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) {
        // Tested before a key is added, so the text may pass 200 characters by one key before the
        // list is cut.
        if (out.size() > 200) return out + ", ...";
        out += (out.empty() ? "'" : ", '") + k + "'";
    }
    return out;
}
} // namespace

namespace {
// Every statement the store runs: a file opened for it must prepare them all.
const std::vector<std::string>& Statements() {
    static const std::vector<std::string> all = {kGet, kSet, kDelete, kDeleteAll};
    return all;
}
} // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& dir) {
    return std::make_unique<PreferenceStore>(SqliteDatabase::Open(dir / kFileName, "Preferences", kSchema, Statements(),
                                                                  SqliteDatabase::WhenHeld::SaveLater));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return std::make_unique<PreferenceStore>(SqliteDatabase::OpenInMemory("Preferences", kSchema));
}

// db_ is declared ahead of the members built from it, so it is set first and destroyed after the
// statements. A null argument becomes an empty SqliteDatabase: db_ itself is never null here, only
// its handle can be.
PreferenceStore::PreferenceStore(std::unique_ptr<SqliteDatabase> db)
    : db_(db ? std::move(db) : std::make_unique<SqliteDatabase>()), file_(db_->file()), movedAside_(db_->movedAside()),
      hasDatabase_(db_->handle() != nullptr), waitingForFile_(db_->held()), get_(db_->handle(), kGet),
      set_(db_->handle(), kSet), delete_(db_->handle(), kDelete), deleteAll_(db_->handle(), kDeleteAll) {
    // A locked file answers at once; waiting for it would stop the frame that saves.
    if (db_->handle() != nullptr) sqlite3_busy_timeout(db_->handle(), 0);
    // No write is tried while the file is locked, so the reason Flush logs has to be set here.
    if (waitingForFile_) lastFailure_ = "it was locked by another program";
}

PreferenceStore::~PreferenceStore() {
    {
        // Set under the mutex, or the retry thread could test stop_, miss the notify and sleep on.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Joined without the mutex, which the thread needs to leave its wait.
    if (retrier_.joinable()) retrier_.join();
    // A flush at quit that already named what is not saved has had its wait; another one changes nothing.
    const bool reported = reportedChanges_ == changes_ && !pending_.empty();
    // A zero wait still makes one attempt to land what is pending.
    Flush(reported ? std::chrono::milliseconds(0) : closeWait_);
}

bool PreferenceStore::inMemory() const {
    std::lock_guard lock(mutex_);
    return db_->storage() != SqliteDatabase::Storage::File;
}

// Outer nullopt: no change waits, so ask the database. Inner nullopt: the key is deleted. A key
// set after DeleteAll has its own entry, so it is looked up before clearAll. The caller holds the
// mutex.
std::optional<std::optional<std::string>> PreferenceStore::PendingValue(std::string_view key) const {
    auto it = pending_.values.find(key);
    if (it != pending_.values.end()) return it->second;
    if (pending_.clearAll) return std::optional<std::string>();
    return std::nullopt;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    if (auto waiting = PendingValue(key)) return waiting->value_or(std::string(defaultValue));
    ResetOnExit reset{get_};
    if (!get_.Bind(1, key)) return std::string(defaultValue);
    int rc = get_.Step();
    // The returned string is built before reset runs, while the row is still current.
    if (rc == SQLITE_ROW) return get_.ColumnText(0);
    if (rc != SQLITE_DONE) Log::Error("Preferences: reading a key failed (" + db_->LastError() + ")");
    return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto waiting = PendingValue(key)) return waiting->has_value();
    ResetOnExit reset{get_};
    return get_.Bind(1, key) && get_.Step() == SQLITE_ROW;
}

bool PreferenceStore::Step(SqliteStatement& st) {
    ResetOnExit reset{st};
    return st.Step() == SQLITE_DONE;
}

// The queue means "clear if clearAll, then apply values". DeleteAll, set a, delete a leaves
// clearAll with a mapped to nullopt. A delete needs an entry of its own because the file may still
// hold the key.
void PreferenceStore::KeepPending(std::optional<std::string_view> key, std::optional<std::string_view> value) {
    if (!key) {
        pending_.clearAll = true;
        pending_.values.clear();
    } else {
        auto& slot = pending_.values[std::string(*key)];
        slot = value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
    }
    // Counts overwrites of a waiting key too, so Flush can tell that its last error line is out of
    // date.
    ++changes_;
}

bool PreferenceStore::Change(std::optional<std::string_view> key, std::optional<std::string_view> value,
                             const std::string& what) {
    std::lock_guard lock(mutex_);
    // Without a database the change is dropped, not queued.
    if (db_->handle() == nullptr) {
        Log::Error("Preferences: " + what + " failed (no database)");
        return false;
    }
    // The open already said that the file is locked: its changes wait for it without another line.
    if (waitingForFile_) {
        KeepPending(key, value);
        StartRetrying();
        return false;
    }
    // Behind a waiting change the new one waits too, so the file never takes them out of order.
    if (!pending_.empty()) {
        KeepPending(key, value);
        wake_.notify_all();
        return false;
    }
    SqliteStatement& st = !key ? deleteAll_ : value ? set_ : delete_;
    bool bound = !key || (st.Bind(1, *key) && (!value || st.Bind(2, *value)));
    // A failed bind gets a code that is not a busy one, so it is logged as an error and not as a
    // lock.
    int rc = bound ? st.Step() : SQLITE_MISUSE;
    if (rc == SQLITE_DONE) {
        st.Reset();
        return true;
    }
    // Read before Reset, as a later SQLite call may replace the connection's message.
    lastFailure_ = bound ? db_->LastError() : "binding failed";
    st.Reset();
    KeepPending(key, value);
    // One line per spell: the retries that follow say nothing until the file takes the changes.
    if (IsBusy(rc))
        Log::Warning("Preferences: " + file_.filename().string() + " is locked by another program (" + what +
                     "); the change is kept and saved as soon as the file is free");
    else
        Log::Error("Preferences: " + what + " failed (" + lastFailure_ + "); the change is kept and retried");
    StartRetrying();
    return false;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    bool stored = Change(key, value, "storing key '" + std::string(key) + "'");
    // With a database the change was either made or kept, so it is traced whatever stored says.
    // hasDatabase_ is const and needs no lock.
    if (hasDatabase_) Trace::Emit("prefs", {{"key", key}, {"value", value}});
    return stored;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    bool stored = Change(key, std::nullopt, "deleting key '" + std::string(key) + "'");
    if (hasDatabase_) Trace::Emit("prefs", {{"key", key}, {"value", nullptr}, {"op", "delete"}});
    return stored;
}

bool PreferenceStore::DeleteAll() {
    bool stored = Change(std::nullopt, std::nullopt, "deleting all keys");
    if (hasDatabase_) Trace::Emit("prefs", {{"key", nullptr}, {"value", nullptr}, {"op", "deleteAll"}});
    return stored;
}

bool PreferenceStore::LandPending() {
    if (pending_.empty()) return true;
    // db_ is still the snapshot here; landing in it would empty the queue without the file having
    // the changes.
    if (waitingForFile_) return false;
    sqlite3* db = db_->handle();
    auto fail = [&] {
        lastFailure_ = db_->LastError();
        // SQLite ends the transaction itself on some errors, and a failed BEGIN never started one;
        // autocommit is 0 only while one is open. pending_ stays whole, so the next attempt
        // replays it from the start.
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE takes the write lock up front, so a locked file is found out before any change is
    // applied.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (pending_.clearAll && !Step(deleteAll_)) return fail();
    for (const auto& [key, value] : pending_.values) {
        SqliteStatement& st = value ? set_ : delete_;
        if (!st.Bind(1, key) || (value && !st.Bind(2, *value))) {
            st.Reset();
            return fail();
        }
        if (!Step(st)) return fail();
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    // Cleared only after the commit; until then the queue is the one full record of these changes.
    pending_ = Pending{};
    landed_.notify_all();
    return true;
}

bool PreferenceStore::OpenFileWhenFree(std::unique_lock<std::mutex>& lock) {
    if (!waitingForFile_) return true;
    // The retry thread and Flush can both get here while the mutex is free; opening_ lets one of
    // them open the file.
    if (opening_ || fileRefused_) return false;
    opening_ = true;
    const std::filesystem::path file = file_;
    // Opening can wait on locks, so reads and writes go on meanwhile; changes made now join
    // pending_ and land after Adopt.
    lock.unlock();
    bool held = false;
    std::string reason;
    auto db = SqliteDatabase::OpenWhenFree(file, kSchema, Statements(), held, reason);
    lock.lock();
    opening_ = false;
    if (db) {
        Adopt(std::move(db));
        return true;
    }
    // Still locked means try again later; any other failure is final for this store.
    if (!held) {
        fileRefused_ = true;
        lastFailure_ = reason;
    }
    return false;
}

void PreferenceStore::Adopt(std::unique_ptr<SqliteDatabase> db) {
    // The statements go first: they belong to the database they replace.
    get_ = SqliteStatement(db->handle(), kGet);
    set_ = SqliteStatement(db->handle(), kSet);
    delete_ = SqliteStatement(db->handle(), kDelete);
    deleteAll_ = SqliteStatement(db->handle(), kDeleteAll);
    // The open left a 100 ms lock wait on this connection; calls made under the mutex must not
    // wait.
    sqlite3_busy_timeout(db->handle(), 0);
    db_ = std::move(db);
    waitingForFile_ = false;
}

void PreferenceStore::StartRetrying() {
    // A thread that has ended by itself stays joinable, so none is started again after the file
    // was refused.
    if (!retrier_.joinable() && !stop_) retrier_ = std::thread(&PreferenceStore::RetryLoop, this);
    wake_.notify_all();
}

void PreferenceStore::RetryLoop() {
    std::unique_lock lock(mutex_);
    auto delay = kFirstRetry;
    while (!stop_) {
        wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
        if (stop_) break;
        if (OpenFileWhenFree(lock) && LandPending()) {
            delay = kFirstRetry;
            continue;
        }
        if (fileRefused_) break;
        // Only stop_ cuts this pause short; a new change does not.
        wake_.wait_for(lock, delay, [&] { return stop_; });
        delay = std::min(delay * 2, kLongestRetry);
    }
}

bool PreferenceStore::Flush(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    auto deadline = std::chrono::steady_clock::now() + wait;
    auto delay = kFirstRetry;
    while (!pending_.empty() && !(OpenFileWhenFree(lock) && LandPending())) {
        auto now = std::chrono::steady_clock::now();
        // Checked after an attempt, so even a zero wait tries once.
        if (now >= deadline || fileRefused_) break;
        // The retry thread, if it runs, may land them meanwhile; either way the wait ends early.
        landed_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(delay, deadline - now),
                         [&] { return pending_.empty(); });
        delay = std::min(delay * 2, kLongestRetry);
    }
    if (pending_.empty()) return true;
    // A second Flush over the same unsaved changes returns false without repeating the error.
    if (reportedChanges_ != changes_) {
        reportedChanges_ = changes_;
        std::vector<std::string> keys;
        for (const auto& [key, value] : pending_.values) keys.push_back(key);
        std::string what = keys.empty() ? std::string("deleting all keys") : "keys " + KeyList(keys);
        Log::Error("Preferences: not saved to " + file_.filename().string() + " (" + lastFailure_ + "): " + what);
    }
    return false;
}

std::size_t PreferenceStore::pendingWrites() const {
    std::lock_guard lock(mutex_);
    // A waiting DeleteAll counts as one: followed by two new keys it gives 3.
    return pending_.values.size() + (pending_.clearAll ? 1 : 0);
}

bool PreferenceStore::Save() {
    std::lock_guard lock(mutex_);
    if (db_->handle() == nullptr) return false;
    // Memory and snapshot stores have no log to fold, so this succeeds at once.
    if (db_->storage() != SqliteDatabase::Storage::File) return true;
    // PASSIVE folds what it can without waiting for other connections; BUSY is fine because
    // committed changes stay in the log.
    int rc = sqlite3_wal_checkpoint_v2(db_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A database that fell back to a rollback journal has no log to fold; its writes are in the file.
    if (rc == SQLITE_OK || rc == SQLITE_BUSY) return true;
    Log::Error("Preferences: save failed (" + db_->LastError() + ")");
    return false;
}
