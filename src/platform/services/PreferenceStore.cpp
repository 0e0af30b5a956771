#include "platform/services/PreferenceStore.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

#include <sqlite3.h>

namespace {
const char* const kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                            "WITHOUT ROWID;";
const char* const kGet = "SELECT value FROM prefs WHERE key = ?1";
const char* const kSet = "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
const char* const kDelete = "DELETE FROM prefs WHERE key = ?1";
const char* const kDeleteAll = "DELETE FROM prefs";

// Resets the statement whatever way the caller leaves.
struct ResetOnExit {
    SqliteStatement& st;
    ~ResetOnExit() { st.Reset(); }
};
} // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& dir) {
    return std::make_unique<PreferenceStore>(
        SqliteDatabase::Open(dir / kFileName, "Preferences", kSchema, {kGet, kSet, kDelete, kDeleteAll}));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return std::make_unique<PreferenceStore>(SqliteDatabase::OpenInMemory("Preferences", kSchema));
}

PreferenceStore::PreferenceStore(std::unique_ptr<SqliteDatabase> db)
    : db_(db ? std::move(db) : std::make_unique<SqliteDatabase>()), get_(db_->handle(), kGet),
      set_(db_->handle(), kSet), delete_(db_->handle(), kDelete), deleteAll_(db_->handle(), kDeleteAll) {}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::inMemory() const { return db_->storage() != SqliteDatabase::Storage::File; }

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    ResetOnExit reset{get_};
    if (!get_.Bind(1, key)) return std::string(defaultValue);
    int rc = get_.Step();
    if (rc == SQLITE_ROW) return get_.ColumnText(0);
    if (rc != SQLITE_DONE) Log::Error("Preferences: reading a key failed (" + db_->LastError() + ")");
    return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    ResetOnExit reset{get_};
    return get_.Bind(1, key) && get_.Step() == SQLITE_ROW;
}

bool PreferenceStore::Write(SqliteStatement& st, const std::string& what) {
    ResetOnExit reset{st};
    int rc = st.Step();
    if (rc == SQLITE_DONE) return true;
    Log::Error("Preferences: " + what + " failed (" +
               (db_->handle() != nullptr ? db_->LastError() : std::string("no database")) + ")");
    return false;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    {
        std::lock_guard lock(mutex_);
        if (!set_.Bind(1, key) || !set_.Bind(2, value)) {
            set_.Reset();
            Log::Error("Preferences: storing key '" + std::string(key) + "' failed (no database)");
            return false;
        }
        if (!Write(set_, "storing key '" + std::string(key) + "'")) return false;
    }
    Trace::Emit("prefs", {{"key", key}, {"value", value}});
    return true;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        if (!delete_.Bind(1, key)) {
            delete_.Reset();
            Log::Error("Preferences: deleting key '" + std::string(key) + "' failed (no database)");
            return false;
        }
        if (!Write(delete_, "deleting key '" + std::string(key) + "'")) return false;
    }
    Trace::Emit("prefs", {{"key", key}, {"value", nullptr}, {"op", "delete"}});
    return true;
}

bool PreferenceStore::DeleteAll() {
    {
        std::lock_guard lock(mutex_);
        if (!Write(deleteAll_, "deleting all keys")) return false;
    }
    Trace::Emit("prefs", {{"key", nullptr}, {"value", nullptr}, {"op", "deleteAll"}});
    return true;
}

bool PreferenceStore::Save() {
    std::lock_guard lock(mutex_);
    if (db_->handle() == nullptr) return false;
    if (db_->storage() != SqliteDatabase::Storage::File) return true;
    int rc = sqlite3_wal_checkpoint_v2(db_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A database that fell back to a rollback journal has no log to fold; its writes are in the file.
    if (rc == SQLITE_OK || rc == SQLITE_BUSY) return true;
    Log::Error("Preferences: save failed (" + db_->LastError() + ")");
    return false;
}
