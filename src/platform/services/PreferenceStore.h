// String values by key in <dir>/prefs.sqlite3. A write is durable when it returns true; a damaged file is
// moved aside and the store starts empty; a file that cannot be written is read into memory; with no usable
// folder the store lives in memory. No call waits for another program's lock: a write the file does not
// take at once is kept, read back as written, and landed by the store's own thread as soon as it can be. A
// file locked at open is read as far as it can be, and opened by that thread once it is free.
#pragma once

#include "platform/services/SqliteDatabase.h"
#include "platform/services/SqliteStatement.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";
    // How long closing the store keeps trying to land writes the file has not taken yet.
    static constexpr std::chrono::milliseconds kDefaultCloseWait{2000};

    // Never fails: problems are logged and leave a usable (possibly in-memory) store.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& dir);
    static std::unique_ptr<PreferenceStore> OpenInMemory();
    explicit PreferenceStore(std::unique_ptr<SqliteDatabase> db);
    // Lands what is still waiting (trying for closeWait), and says in the log what could not be saved.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;
    // True when the change is in the file (or the store is in memory). False when the file did not take it
    // at once: the change then reads back as made and is written later (one warning per such spell).
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Writes are already durable; this folds the write-ahead log into the main file.
    bool Save();
    // Tries to land every waiting change until none is left or `wait` has passed; logs an error naming
    // what is still not saved then. True when nothing waits.
    bool Flush(std::chrono::milliseconds wait);
    // Changes not yet in the file.
    std::size_t pendingWrites() const;
    void SetCloseWait(std::chrono::milliseconds wait) { closeWait_ = wait; }

    // True while the store is not the file itself (also while a file locked at open waits to be opened).
    bool inMemory() const;
    // The file the store was asked to use; empty for a memory store.
    const std::filesystem::path& file() const { return file_; }
    // Where a damaged file was moved at open, if one was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

private:
    // Changes the file has not taken yet, newest value per key; a DeleteAll drops the keys before it.
    struct Pending {
        bool clearAll = false;
        std::map<std::string, std::optional<std::string>, std::less<>> values;
        bool empty() const { return !clearAll && values.empty(); }
    };

    // Writes one change (value nullopt: delete; key nullopt: delete all), directly or into pending_.
    bool Change(std::optional<std::string_view> key, std::optional<std::string_view> value, const std::string& what);
    bool Step(SqliteStatement& st);
    // Writes every pending change in one transaction; the mutex is held.
    bool LandPending();
    // While the file locked at open is not open yet, tries to open it, with the mutex let go meanwhile (the
    // lock is the caller's, held on entry and on return). True when the store is on the file.
    bool OpenFileWhenFree(std::unique_lock<std::mutex>& lock);
    // Moves the store onto the opened file; the mutex is held.
    void Adopt(std::unique_ptr<SqliteDatabase> db);
    void KeepPending(std::optional<std::string_view> key, std::optional<std::string_view> value);
    void StartRetrying();
    void RetryLoop();
    // The pending value of key, if a change to it waits.
    std::optional<std::optional<std::string>> PendingValue(std::string_view key) const;

    mutable std::mutex mutex_;
    std::unique_ptr<SqliteDatabase> db_;
    std::filesystem::path file_;
    std::optional<std::filesystem::path> movedAside_;
    // Fixed at construction, so it is read without the mutex (db_ may be replaced meanwhile).
    const bool hasDatabase_;
    // The file was locked at open: db_ holds what could be read, every change waits in pending_.
    bool waitingForFile_ = false;
    bool opening_ = false;
    // It was freed but turned out not to be usable: nothing more is tried in this run.
    bool fileRefused_ = false;
    mutable SqliteStatement get_;
    SqliteStatement set_;
    SqliteStatement delete_;
    SqliteStatement deleteAll_;

    Pending pending_;
    std::string lastFailure_;
    std::uint64_t changes_ = 0;         // changes kept in pending_ so far
    std::uint64_t reportedChanges_ = 0; // as many as the last "not saved" error covered
    bool stop_ = false;
    std::condition_variable wake_;
    std::condition_variable landed_;
    std::thread retrier_;
    std::chrono::milliseconds closeWait_ = kDefaultCloseWait;
};
