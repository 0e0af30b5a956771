// Another program holds the preference file's write lock: no save waits for it, the latest value of every
// key is kept and lands once the lock goes, and what cannot land by closing time is named in the log.
#include "platform/core/Log.h"
#include "platform/services/PreferenceStore.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {
using namespace std::chrono_literals;
// Only a guard against a hang; the waits below end on a condition.
constexpr auto kGuard = 30s;

// A second connection on the file that takes the write lock and holds it until released.
class LockHolder {
public:
    explicit LockHolder(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~LockHolder() {
        Release();
        sqlite3_close(db_);
    }
    bool locked() const { return locked_; }
    void Release() {
        if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        locked_ = false;
    }
    // What the file holds for a key, read over this connection.
    std::string Read(const std::string& key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string out = "(absent)";
        if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

// A connection that keeps the file to itself, as another program's exclusive locking mode does: nothing else
// may read it through SQLite until it closes.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        locked_ =
            sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ExclusiveHolder() { Release(); }
    bool locked() const { return locked_; }
    void Release() {
        sqlite3_close(db_);
        db_ = nullptr;
        locked_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

// What the file holds for a key, read over a connection of its own.
std::string ReadKey(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out = "(absent)";
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

bool WaitUntilLanded(PreferenceStore& store) {
    auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (std::chrono::steady_clock::now() < deadline)
        if (store.Flush(100ms)) return true;
    return false;
}
} // namespace

TEST(LockedStore, ChangesWaitInMemoryAndLandWhenTheLockGoes) {
    TempDir dir;
    auto store = PreferenceStore::Open(dir.path());
    store->SetString("GameData", "before");
    store->SetString("old", "kept until deleted");
    LogCapture log;
    LockHolder other(dir / "prefs.sqlite3");
    ASSERT_TRUE(other.locked());

    // Each call answers at once (there is no busy wait left to take); the change reads back as made.
    EXPECT_FALSE(store->SetString("GameData", "first"));
    EXPECT_FALSE(store->SetString("GameData", "latest"));
    EXPECT_FALSE(store->SetString("GameAnalytics", "flags"));
    EXPECT_FALSE(store->DeleteKey("old"));
    EXPECT_EQ(store->GetString("GameData"), "latest");
    EXPECT_EQ(store->GetString("GameAnalytics"), "flags");
    EXPECT_FALSE(store->HasKey("old"));
    EXPECT_EQ(store->pendingWrites(), 3u);
    EXPECT_EQ(other.Read("GameData"), "before");
    // One warning for the whole spell, not one per change.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("locked"), std::string::npos) << log.lines()[0].text;

    other.Release();
    ASSERT_TRUE(WaitUntilLanded(*store));
    EXPECT_EQ(store->pendingWrites(), 0u);
    EXPECT_EQ(other.Read("GameData"), "latest");
    EXPECT_EQ(other.Read("GameAnalytics"), "flags");
    EXPECT_EQ(other.Read("old"), "(absent)");
    // The next change goes straight to the file again.
    EXPECT_TRUE(store->SetString("GameData", "after"));
    EXPECT_EQ(other.Read("GameData"), "after");
}

TEST(LockedStore, DeleteAllWhileLockedDropsTheOlderKeysOnceItLands) {
    TempDir dir;
    auto store = PreferenceStore::Open(dir.path());
    store->SetString("a", "1");
    store->SetString("b", "2");
    LogCapture log;
    LockHolder other(dir / "prefs.sqlite3");
    ASSERT_TRUE(other.locked());
    store->SetString("a", "changed");
    store->DeleteAll();
    store->SetString("c", "3");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetString("c"), "3");
    other.Release();
    ASSERT_TRUE(WaitUntilLanded(*store));
    EXPECT_EQ(other.Read("a"), "(absent)");
    EXPECT_EQ(other.Read("b"), "(absent)");
    EXPECT_EQ(other.Read("c"), "3");
}

// The lock outlives the store: closing tries for its bounded wait, then says what was not saved.
TEST(LockedStore, AChangeThatCannotLandByClosingIsNamedInTheLog) {
    TempDir dir;
    {
        auto store = PreferenceStore::Open(dir.path());
        store->SetString("GameData", "saved");
    }
    LockHolder other(dir / "prefs.sqlite3");
    ASSERT_TRUE(other.locked());
    LogCapture log;
    {
        auto store = PreferenceStore::Open(dir.path());
        store->SetCloseWait(50ms);
        store->SetString("GameData", "lost at quit");
        store->SetString("GameAnalytics", "lost too");
    }
    int errors = 0;
    std::string text;
    for (const auto& l : log.lines())
        if (l.level == LogLevel::Error) {
            ++errors;
            text = l.text;
        }
    EXPECT_EQ(errors, 1);
    EXPECT_NE(text.find("not saved"), std::string::npos) << text;
    EXPECT_NE(text.find("'GameData'"), std::string::npos) << text;
    EXPECT_NE(text.find("'GameAnalytics'"), std::string::npos) << text;
    other.Release();
    EXPECT_EQ(other.Read("GameData"), "saved");
}

// Locked for reading too at open: the store reads what it can of the file without waiting, warns once, and
// opens the file on its own thread once the lock goes; the changes of the run land there then.
TEST(LockedStore, AFileLockedAtOpenIsReadAndItsChangesLandOnceItIsFree) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    {
        auto store = PreferenceStore::Open(dir.path());
        store->SetString("GameData", "before");
        store->SetString("kept", "as it was");
    }
    ExclusiveHolder other(file);
    ASSERT_TRUE(other.locked());
    LogCapture log;
    auto store = PreferenceStore::Open(dir.path());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("saved as soon as it is free"), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(store->GetString("GameData"), "before");
    EXPECT_EQ(store->GetString("kept"), "as it was");

    EXPECT_FALSE(store->SetString("GameData", "during"));
    EXPECT_FALSE(store->SetString("GameAnalytics", "flags"));
    EXPECT_EQ(store->GetString("GameData"), "during");
    EXPECT_EQ(store->pendingWrites(), 2u);
    EXPECT_EQ(log.lines().size(), 1u) << "the open's warning covers the changes that wait";

    other.Release();
    ASSERT_TRUE(WaitUntilLanded(*store));
    EXPECT_FALSE(store->inMemory());
    EXPECT_EQ(ReadKey(file, "GameData"), "during");
    EXPECT_EQ(ReadKey(file, "GameAnalytics"), "flags");
    EXPECT_EQ(ReadKey(file, "kept"), "as it was");
    EXPECT_EQ(store->GetString("kept"), "as it was");
    // From now on the store is the file's, as after any open.
    EXPECT_TRUE(store->SetString("GameData", "after"));
    EXPECT_EQ(ReadKey(file, "GameData"), "after");
    EXPECT_EQ(log.lines().size(), 1u);
}

// The lock outlives the run: what was changed is named as not saved when the store closes, and the file keeps
// what it held.
TEST(LockedStore, AFileLockedForTheWholeRunKeepsWhatItHeld) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    {
        auto store = PreferenceStore::Open(dir.path());
        store->SetString("GameData", "before");
    }
    ExclusiveHolder other(file);
    ASSERT_TRUE(other.locked());
    LogCapture log;
    {
        auto store = PreferenceStore::Open(dir.path());
        store->SetCloseWait(50ms);
        store->SetString("GameData", "lost at quit");
    }
    std::vector<std::string> errors;
    for (const auto& l : log.lines())
        if (l.level == LogLevel::Error) errors.push_back(l.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not saved"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'GameData'"), std::string::npos) << errors[0];
    other.Release();
    EXPECT_EQ(ReadKey(file, "GameData"), "before");
}
