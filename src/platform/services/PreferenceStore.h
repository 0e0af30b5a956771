// String values by key in <dir>/prefs.sqlite3. Every write is durable when it returns; a damaged file is
// moved aside and the store starts empty; with no usable folder the store lives in memory.
#pragma once

#include "platform/services/SqliteDatabase.h"
#include "platform/services/SqliteStatement.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Never fails: problems are logged and leave a usable (possibly in-memory) store.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& dir);
    static std::unique_ptr<PreferenceStore> OpenInMemory();
    explicit PreferenceStore(std::unique_ptr<SqliteDatabase> db);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;
    // Writes return false (and log an error) when the value could not be stored.
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Writes are already durable; this folds the write-ahead log into the main file.
    bool Save();

    bool inMemory() const;
    // The file the store was asked to use; empty for a memory store.
    const std::filesystem::path& file() const { return db_->file(); }
    // Where a damaged file was moved at open, if one was.
    const std::optional<std::filesystem::path>& movedAside() const { return db_->movedAside(); }

private:
    bool Write(SqliteStatement& st, const std::string& what);

    mutable std::mutex mutex_;
    std::unique_ptr<SqliteDatabase> db_;
    mutable SqliteStatement get_;
    SqliteStatement set_;
    SqliteStatement delete_;
    SqliteStatement deleteAll_;
};
