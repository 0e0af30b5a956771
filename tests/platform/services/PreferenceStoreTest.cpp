// The SQLite preference store: values, durability across a killed process, damaged files, unusable folders.
#include "platform/services/PreferenceStore.h"
#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"

#include "ChildProcess.h"
#include "TempDir.h"
#include "TraceRecorder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {
// Exercises the preference store through its file: many tests close or kill one PreferenceStore
// and open another on the same TempDir, so what the second one answers has to come from disk.
// Damage is done behind the store's back, by rewriting the file's bytes or its schema, and the
// outcome is read from the store's answers, the lines in a LogCapture and the copies left beside
// the file. Checks that depend on permissions run in a child process that has given up root. The
// PlayerPrefs tests go through static functions with shared state, so they close it before they
// end.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Replaces the whole content. The stream closes on return, so the bytes are in the file before a
// store opens it.
void WriteFile(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << data;
}
// Matches by prefix, so a journal moved along with its database, named like the copy plus "-wal",
// is listed too. The order is whatever the directory gives, so callers that compare contents must
// sort.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.sqlite3.damaged-", 0) == 0) out.push_back(e.path());
    return out;
}
// Runs one or more statements over a connection of its own and closes it before a store opens the
// file. A failed ASSERT leaves only this function; the caller goes on.
void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}
// Adds the comparison as 0 or 1 for each captured line. The capture must be alive before the store
// is opened, or the lines are missed.
int Warnings(const LogCapture& log) {
    int n = 0;
    for (const auto& l : log.lines()) n += l.level == LogLevel::Warning;
    return n;
}
// Counted apart from warnings because the level carries meaning: a file moved aside is a warning,
// a folder that cannot be used is an error.
int Errors(const LogCapture& log) {
    int n = 0;
    for (const auto& l : log.lines()) n += l.level == LogLevel::Error;
    return n;
}
} // namespace

TEST(PreferenceStore, ValuesRoundTripThroughTheFileAcrossReopen) {
    TempDir dir;
    // Keys and values that break careless storage: quotes that would end an SQL literal, an empty
    // key, an empty value, and NUL bytes kept by explicit lengths (3 + 1 + 3 = 7 for the key).
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GameData", R"({"LevelCompleted":3,"Coins":0,"CharacterUnlocked":[true,false,true]})"},
        {"sounds_settings_key", "False"},
        {"empty", ""},
        {"quote'; DROP TABLE prefs; --", "it's \"quoted\""},
        {"unicode", "souris \xc3\xa9\xe2\x9c\x93"},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"", "empty key"},
    };
    {
        auto store = PreferenceStore::Open(dir.path());
        ASSERT_FALSE(store->inMemory());
        EXPECT_EQ(store->file(), dir / "prefs.sqlite3");
        for (const auto& [k, v] : cases) ASSERT_TRUE(store->SetString(k, v)) << k;
        // Writing an existing key replaces its value, so the GameData entry in the list is out of
        // date from here on.
        ASSERT_TRUE(store->SetString("GameData", "second"));
        EXPECT_EQ(store->GetString("GameData"), "second");
    }
    // The first store was destroyed at the end of the block, so these answers are read back from
    // the file.
    auto store = PreferenceStore::Open(dir.path());
    for (const auto& [k, v] : cases) {
        if (k == "GameData") continue;
        SCOPED_TRACE(k);
        EXPECT_TRUE(store->HasKey(k)) << k;
        // The default differs from each stored value, so the key with an empty value cannot pass
        // by being treated as absent.
        EXPECT_EQ(store->GetString(k, "default"), v) << k;
    }
    EXPECT_EQ(store->GetString("GameData"), "second");
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->GetString("absent", "fallback"), "fallback");
    EXPECT_EQ(store->GetString("absent"), "");
}

TEST(PreferenceStore, DeleteKeyAndDeleteAllRemoveDurably) {
    TempDir dir;
    {
        auto store = PreferenceStore::Open(dir.path());
        store->SetString("a", "1");
        store->SetString("b", "2");
        store->SetString("c", "3");
        ASSERT_TRUE(store->DeleteKey("a"));
        // Deleting a key that does not exist counts as success.
        ASSERT_TRUE(store->DeleteKey("never-there"));
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->HasKey("b"));
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = PreferenceStore::Open(dir.path());
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetString("b"), "2");
        ASSERT_TRUE(store->DeleteAll());
        EXPECT_FALSE(store->HasKey("b"));
    }
    // A third opening shows that DeleteAll reached the file, also for c, which was never deleted
    // by name.
    auto store = PreferenceStore::Open(dir.path());
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
}

TEST(PreferenceStore, EveryWriteIsTraced) {
    TempDir dir;
    TraceRecorder trace;
    auto store = PreferenceStore::Open(dir.path());
    store->SetString("GameAnalytics", "{\"MainMenu\":true}");
    store->GetString("GameAnalytics");
    store->DeleteKey("GameAnalytics");
    store->DeleteAll();
    auto prefs = trace.Of("prefs");
    // Four calls give three events: GetString leaves none.
    ASSERT_EQ(prefs.size(), 3u);
    // Compares the whole object, so a plain set carries no "op" field, while the two kinds of
    // delete are told apart by it.
    EXPECT_EQ(prefs[0], (nlohmann::json{{"key", "GameAnalytics"}, {"value", "{\"MainMenu\":true}"}}));
    EXPECT_EQ(prefs[1]["key"], "GameAnalytics");
    EXPECT_TRUE(prefs[1]["value"].is_null());
    EXPECT_EQ(prefs[1]["op"], "delete");
    EXPECT_EQ(prefs[2]["op"], "deleteAll");
}

// The child writes and is killed without closing anything; what SetString returned must be on disk.
TEST(PreferenceStore, AWriteSurvivesSigkillOfTheWritingProcess) {
    TempDir dir;
    {
        // Closed before the fork, because an SQLite connection must not be carried into a child
        // process.
        auto store = PreferenceStore::Open(dir.path());
        store->SetString("before", "kept");
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit or a signal on each path, so it never returns into the test runner
    // and reports results a second time.
    if (child == 0) {
        auto store = PreferenceStore::Open(dir.path());
        bool ok = store->SetString("GameData", "{\"LevelCompleted\":4}") && store->SetString("before", "changed") &&
                  store->DeleteKey("gone-key");
        if (!ok) _exit(3);
        // SIGKILL cannot be caught, so no destructor or exit handler gets to finish a write. The
        // _exit below is reached only if the signal was not delivered.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells the intended kill from an early exit, where code 3 means that one of the writes
    // returned false.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto store = PreferenceStore::Open(dir.path());
    EXPECT_EQ(store->GetString("GameData"), "{\"LevelCompleted\":4}");
    EXPECT_EQ(store->GetString("before"), "changed");
}

// A record the size of a real one and more, numbered, so a partial or mixed write cannot pass for a whole one.
std::string NumberedRecord(int n) {
    std::string unlocked;
    // Flag i is true when i + n is divisible by 3: record 1 has true at 2, 5, 8 and record 2 at 1,
    // 4, 7. Neighbouring records therefore differ all along their length, and the number stands at
    // both ends, so a mix of two saves matches neither.
    for (int i = 0; i < 300; ++i) unlocked += std::string(i ? "," : "") + ((i + n) % 3 ? "false" : "true");
    return R"({"LevelCompleted":)" + std::to_string(n) + R"(,"CharacterUnlocked":[)" + unlocked + R"(],"n":)" +
           std::to_string(n) + "}";
}

// The child saves record after record and reports each save that returned; it is killed in the middle of a
// later one. The restarted store holds a whole record, at least as new as the last one reported.
TEST(PreferenceStore, KilledDuringASaveTheRestartHoldsAWholeRecentRecord) {
    // Several kill points, so that the file is caught with both a short and a longer history of
    // writes.
    for (int killAfter : {1, 4, 9, 25, 60}) {
        SCOPED_TRACE("killed after save " + std::to_string(killAfter));
        TempDir dir;
        {
            auto store = PreferenceStore::Open(dir.path());
            // Record 0 is in place and the store closed before the fork, so the child starts from
            // a complete file.
            ASSERT_TRUE(store->SetString("GameData", NumberedRecord(0)));
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto store = PreferenceStore::Open(dir.path());
            // Has no end of its own: the child runs until it is killed or a step fails.
            for (int n = 1;; ++n) {
                // GameData goes first and GameAnalytics second, and the last check relies on that
                // order: a kill between the two saves of 5 leaves 5 beside 4.
                if (!store->SetString("GameData", NumberedRecord(n)) ||
                    !store->SetString("GameAnalytics", std::to_string(n)))
                    _exit(3);
                // Reported only after both saves have returned, so the number the parent reads is
                // a lower bound for what must be on disk.
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(4);
            }
        }
        // The parent must drop its copy of the write end; otherwise read would never see the end
        // of the pipe and would hang if the child exited early.
        close(fds[1]);
        int reported = 0, n = 0;
        while (reported < killAfter && read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        // The child keeps saving while the parent reads, so the kill lands at an arbitrary point
        // of a later save. It comes before the read end is closed, since otherwise the child could
        // die of SIGPIPE instead.
        kill(child, SIGKILL);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);
        // A smaller number means the child stopped before the intended save, and the run would
        // prove nothing.
        ASSERT_EQ(reported, killAfter);

        LogCapture log;
        auto store = PreferenceStore::Open(dir.path());
        // A save cut short is not damage, so opening must stay silent. The streamed line is
        // evaluated only on failure, when there is at least one to show.
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
        EXPECT_FALSE(store->inMemory());
        std::string text = store->GetString("GameData");
        // With exceptions off, broken text gives a discarded value, which is not an object and
        // fails the next check with the text shown.
        auto record = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(record.is_object()) << text.substr(0, 80);
        int stored = record.value("n", -1);
        // Not an equality: after report 4 the child may have finished record 5 or later before the
        // signal arrived.
        EXPECT_GE(stored, killAfter);
        // Rebuilds the record from its own number and compares every byte, which catches a mix
        // that still parses as JSON.
        EXPECT_EQ(text, NumberedRecord(stored));
        // The two keys were saved one after the other: the second is the same save or the one before.
        int flags = std::stoi(store->GetString("GameAnalytics", "-1"));
        EXPECT_TRUE(flags == stored || flags == stored - 1) << flags << " beside " << stored;
        // Writes go on as before.
        EXPECT_TRUE(store->SetString("GameData", "after the restart"));
    }
}

// Each case leaves a file that is not a usable store; opening moves it aside once with one warning and the
// store starts empty on disk.
TEST(PreferenceStore, DamagedFileIsMovedAsideWithOneWarningAndTheStoreStartsEmpty) {
    // The damage function gets the path the store will use and leaves something unusable there.
    // Some cases first open and close a real store to have a proper file to spoil.
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [](const fs::path& f) { WriteFile(f, std::string(4096, '\x5a') + "not sqlite"); }},
        {"garbage with a stale journal",
         [](const fs::path& f) {
             WriteFile(f, "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage");
             // A journal left beside a file that is no database; it must not get in the way of the
             // fresh store.
             WriteFile(f.string() + "-wal", "stale write-ahead log");
         }},
        {"truncated database",
         [](const fs::path& f) {
             {
                 auto store = PreferenceStore::Open(f.parent_path());
                 // 400 values of 200 bytes make at least 80,000 bytes, so cutting the file in half
                 // loses pages that hold data.
                 for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
             }
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        {"another program's database",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // A sound SQLite file with a table of the right name but other columns: neither the
             // file check nor the table's name is enough to accept it.
             sqlite3_exec(db, "CREATE TABLE prefs(a INTEGER, b INTEGER); INSERT INTO prefs VALUES(1, 2);", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a folder in the file's place", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
        // Opening a named pipe waits for a writer: the launch would hang with no line in the log.
        {"a named pipe in the file's place", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }},
        {"a link to a named pipe",
         [](const fs::path& f) {
             ASSERT_EQ(mkfifo((f.string() + ".pipe").c_str(), 0644), 0);
             // The link's target is a bare name, resolved from the link's own folder, so it leads
             // to the pipe beside it.
             fs::create_symlink(f.filename().string() + ".pipe", f);
         }},
        // The quick check passes this one; read as it is, it answers wrongly and takes a second row under
        // an existing key.
        {"a key edited in place",
         [](const fs::path& f) {
             {
                 auto store = PreferenceStore::Open(f.parent_path());
                 for (const char* k : {"aaaa-key", "bbbb-key", "cccc-key", "key1"}) store->SetString(k, "value");
             }
             std::string bytes = ReadFile(f);
             auto at = bytes.find("aaaa-key");
             ASSERT_NE(at, std::string::npos);
             // The new key has the same length, so the sizes and offsets in the page still hold
             // and only the order is broken: the row stored first now sorts after all the others,
             // while lookups by key rely on sorted rows.
             bytes.replace(at, 8, "zzzz-key");
             WriteFile(f, bytes);
         }},
        {"a newer file format (read-only to this version)",
         [](const fs::path& f) {
             {
                 auto store = PreferenceStore::Open(f.parent_path());
                 store->SetString("key1", "value");
             }
             std::string bytes = ReadFile(f);
             // Bytes 18 and 19 of an SQLite header hold the format's write and read versions,
             // where 1 and 2 are the defined values.
             bytes[18] = bytes[19] = 3;
             WriteFile(f, bytes);
         }},
        // Tables named like ours that refuse or twist every write.
        {"an extra NOT NULL column",
         [](const fs::path& f) {
             // An insert that names only key and value leaves extra null, which the column
             // refuses.
             Sql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL, extra TEXT NOT NULL) "
                    "WITHOUT ROWID; INSERT INTO prefs VALUES('key1', 'v', 'x');");
         }},
        {"an aborting trigger",
         [](const fs::path& f) {
             // The table is exactly right here and only the trigger stands in the way, so
             // comparing the table's definition alone would accept this file.
             Sql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID; "
                    "INSERT INTO prefs VALUES('key1', 'v'); "
                    "CREATE TRIGGER no_writes BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;");
         }},
        {"a CHECK that fails",
         [](const fs::path& f) {
             // The one-character 'v' satisfies the check, but a longer value such as "yes" is
             // refused, so the fault depends on what is written.
             Sql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL CHECK(length(value) < 2)) "
                    "WITHOUT ROWID; INSERT INTO prefs VALUES('key1', 'v');");
         }},
        {"an INTEGER key",
         [](const fs::path& f) {
             // An INTEGER PRIMARY KEY takes whole numbers only, so a text key such as "fresh"
             // cannot be inserted.
             Sql(f, "CREATE TABLE prefs(key INTEGER PRIMARY KEY NOT NULL, value TEXT NOT NULL); "
                    "INSERT INTO prefs VALUES(1, 'v');");
         }},
        {"another program's index beside our table",
         [](const fs::path& f) {
             // With the unique index, two keys could not hold the same value: a second 'v' under
             // another key would be refused.
             Sql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID; "
                    "INSERT INTO prefs VALUES('key1', 'v'); CREATE UNIQUE INDEX one_value ON prefs(value);");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite3";
        c.damage(file);
        // Starts after the damage is done, so lines from stores opened by the damage functions are
        // not counted.
        LogCapture log;
        {
            auto store = PreferenceStore::Open(dir.path());
            EXPECT_FALSE(store->inMemory());
            EXPECT_EQ(Warnings(log), 1);
            EXPECT_EQ(Errors(log), 0);
            // The total rules out extra lines at other levels too, and guards the access to the
            // first line below.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].text.find("damaged"), std::string::npos) << log.lines()[0].text;
            // Several cases stored key1 before or while spoiling the file; none of that may show
            // through in the fresh store.
            EXPECT_FALSE(store->HasKey("key1"));
            EXPECT_TRUE(store->SetString("fresh", "yes"));
            ASSERT_TRUE(store->movedAside().has_value());
        }
        EXPECT_FALSE(DamagedCopies(dir.path()).empty());

        // The fresh store is a normal one: no second warning, the value written after the move is there.
        log.Clear();
        // The store that did the move was closed with its block, so this opening reads the
        // replacement file.
        auto again = PreferenceStore::Open(dir.path());
        EXPECT_EQ(Warnings(log), 0);
        EXPECT_EQ(again->GetString("fresh"), "yes");
    }
}

TEST(PreferenceStore, MovedAsideCopyKeepsTheOriginalBytesAndItsJournal) {
    TempDir dir;
    const std::string garbage = "this is not a database, but it is the player's file";
    WriteFile(dir / "prefs.sqlite3", garbage);
    WriteFile(dir / "prefs.sqlite3-wal", "old log");
    LogCapture log;
    auto store = PreferenceStore::Open(dir.path());
    ASSERT_TRUE(store->movedAside().has_value());
    const fs::path aside = *store->movedAside();
    EXPECT_EQ(aside.parent_path(), dir.path());
    EXPECT_EQ(aside.filename().string().rfind("prefs.sqlite3.damaged-", 0), 0u);
    EXPECT_EQ(ReadFile(aside), garbage);
    // The journal takes the copy's new name plus "-wal". SQLite finds a journal by its database's
    // name, so the pair stays together for a later rescue.
    EXPECT_EQ(ReadFile(aside.string() + "-wal"), "old log");
    // The log line names the copy, which is how its owner can find it.
    EXPECT_TRUE(log.lines()[0].text.find(aside.filename().string()) != std::string::npos);
}

TEST(PreferenceStore, DamagedTwiceInOneSecondKeepsBothCopies) {
    TempDir dir;
    for (int i = 0; i < 2; ++i) {
        // The number in the content identifies each copy. The second pass overwrites the fresh
        // database that the first one left behind.
        WriteFile(dir / "prefs.sqlite3", "garbage number " + std::to_string(i) + std::string(100, '#'));
        LogCapture log;
        // The returned store is dropped at the end of the statement, so the file is closed before
        // the next pass replaces it.
        PreferenceStore::Open(dir.path());
    }
    std::vector<std::string> contents;
    for (const auto& c : DamagedCopies(dir.path())) contents.push_back(ReadFile(c));
    std::sort(contents.begin(), contents.end());
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[0].rfind("garbage number 0", 0), 0u);
    EXPECT_EQ(contents[1].rfind("garbage number 1", 0), 0u);
}

// A folder that cannot hold the file: the store works in memory for the run and says so as an error. A folder
// the player may not write binds root only once it has become an ordinary user, so each check runs in a child
// that does so.
TEST(PreferenceStore, UnusableFolderGivesAMemoryStoreWithAnError) {
    TempDir dir;
    // A plain file where a parent folder is needed: "plainfile/sub" cannot be created by any user,
    // root included.
    WriteFile(dir / "plainfile", "x");
    const fs::path readOnly = dir / "readonly";
    fs::create_directories(readOnly);
    // The player owns the folder; it is only not writable.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(readOnly.c_str(), kNobodyId, kNobodyId), 0);
    }
    // Set after the change of owner. Read and search permission stay, so the child can still look
    // inside the folder for a stray file.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    for (const fs::path& folder : {dir / "plainfile" / "sub", readOnly}) {
        SCOPED_TRACE(folder.filename().string());
        // Findings are gathered as text and returned, because an EXPECT that fails in a child
        // process would not count in the parent.
        std::string report = RunInChild([&]() -> std::string {
            if (geteuid() == 0 && !DropRootToNobody()) return "cannot become an ordinary user";
            LogCapture log;
            auto store = PreferenceStore::Open(folder);
            std::string out;
            if (!store->inMemory()) out += "on disk; ";
            if (Errors(log) != 1) out += std::to_string(Errors(log)) + " errors; ";
            if (Warnings(log) != 0) out += std::to_string(Warnings(log)) + " warnings; ";
            if (!store->SetString("k", "v") || store->GetString("k") != "v") out += "the value was not kept; ";
            // Save answers true in memory too, so callers need no special case for a store without
            // a file.
            if (!store->Save()) out += "Save failed; ";
            // For the path through the plain file, exists answers false instead of throwing, since
            // a parent that is not a directory counts as not found.
            if (fs::exists(folder / "prefs.sqlite3")) out += "a file was written; ";
            return out;
        });
        // An empty report means every check held; otherwise the text lists all that failed, not
        // just the first.
        EXPECT_EQ(report, "");
    }
}

// Permissions bind root only once it has become an ordinary user: the checks run in a child that does so.
TEST(PreferenceStore, UnreadableFileIsMovedAside) {
    TempDir dir;
    {
        auto store = PreferenceStore::Open(dir.path());
        store->SetString("GameData", "precious");
    }
    fs::permissions(dir / "prefs.sqlite3", fs::perms::none);
    if (geteuid() == 0) {
        // Only the folder changes owner. Renaming a file needs write permission on its folder, not
        // on the file, so the child can move aside what it cannot read.
        ASSERT_EQ(chown(dir.path().c_str(), kNobodyId, kNobodyId), 0);
    }
    std::string report = RunInChild([&]() -> std::string {
        if (geteuid() == 0 && !DropRootToNobody()) return "cannot become an ordinary user";
        LogCapture log;
        auto store = PreferenceStore::Open(dir.path());
        std::string out;
        if (store->inMemory()) out += "in memory; ";
        if (Warnings(log) != 1) out += std::to_string(Warnings(log)) + " warnings; ";
        // Exactly one copy: the unreadable file is kept under another name and not deleted.
        if (DamagedCopies(dir.path()).size() != 1) out += "no copy moved aside; ";
        if (store->HasKey("GameData")) out += "the store did not start empty; ";
        return out;
    });
    EXPECT_EQ(report, "");
}

TEST(PreferenceStore, ReadOnlyFileIsLeftAloneAndTheStoreRunsInMemory) {
    TempDir dir;
    {
        auto store = PreferenceStore::Open(dir.path());
        store->SetString("GameData", "precious");
    }
    // Still readable, unlike the file in the test above: its content is intact, so it must stay
    // under its own name.
    fs::permissions(dir / "prefs.sqlite3", fs::perms::owner_read);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.path().c_str(), kNobodyId, kNobodyId), 0);
        // The player owns the file; it is only not writable.
        ASSERT_EQ(chown((dir / "prefs.sqlite3").c_str(), kNobodyId, kNobodyId), 0);
    }
    std::string report = RunInChild([&]() -> std::string {
        if (geteuid() == 0 && !DropRootToNobody()) return "cannot become an ordinary user";
        LogCapture log;
        auto store = PreferenceStore::Open(dir.path());
        std::string out;
        if (!store->inMemory()) out += "on disk; ";
        // The folder is writable, so a move would have succeeded; finding no copy shows that the
        // store chose not to make one.
        if (!DamagedCopies(dir.path()).empty()) out += "moved aside; ";
        if (!fs::exists(dir / "prefs.sqlite3")) out += "the file is gone; ";
        return out;
    });
    EXPECT_EQ(report, "");
}

TEST(PlayerPrefs, WorksInMemoryUntilOpened) {
    // The store behind the static functions outlives a test, so start from a closed one whatever
    // ran before.
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::isPersistent());
    EXPECT_TRUE(PlayerPrefs::SetString("sounds_settings_key", "False"));
    EXPECT_EQ(PlayerPrefs::GetString("sounds_settings_key", "True"), "False");
    EXPECT_TRUE(PlayerPrefs::HasKey("sounds_settings_key"));
    EXPECT_TRUE(PlayerPrefs::DeleteKey("sounds_settings_key"));
    EXPECT_EQ(PlayerPrefs::GetString("sounds_settings_key", "True"), "True");
    PlayerPrefs::SetString("left", "behind");
    // Closing throws away what was held in memory; the next call starts with nothing.
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("left"));
}

TEST(PlayerPrefs, OpenedStorePersistsAcrossCloseAndOpen) {
    TempDir dir;
    PlayerPrefs::Open(dir.path());
    EXPECT_TRUE(PlayerPrefs::isPersistent());
    PlayerPrefs::SetString("GameData", "{}");
    PlayerPrefs::SetInt("count", -42);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    // After Close the calls go to an empty memory store, not to the file, so the key is gone until
    // the folder is opened again.
    EXPECT_FALSE(PlayerPrefs::HasKey("GameData"));

    PlayerPrefs::Open(dir.path());
    EXPECT_EQ(PlayerPrefs::GetString("GameData"), "{}");
    // The default 7 differs from the stored -42, so a failed read cannot pass.
    EXPECT_EQ(PlayerPrefs::GetInt("count", 7), -42);
    EXPECT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(PlayerPrefs::HasKey("GameData"));
    // Closes the file before the TempDir goes out of scope, and leaves no open store to later
    // tests.
    PlayerPrefs::Close();
}

TEST(PlayerPrefs, GetIntReadsOnlyWholeDecimalIntegers) {
    PlayerPrefs::Close();
    // 99 is the default and stands for refused text: trailing letters, blanks on either side, a
    // fraction, a plus sign, an empty string and a number beyond int all give it, with no partial
    // reading such as 12 from "12x".
    const std::vector<std::pair<std::string, int>> cases = {
        {"12", 12},  {"-7", -7}, {"0", 0},   {"2147483647", 2147483647}, {"12x", 99}, {"", 99},
        {"3.5", 99}, {" 4", 99}, {"4 ", 99}, {"99999999999", 99},        {"+5", 99},  {"True", 99},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("'" + std::string(text) + "'");
        // Written as a string and read as an int under the same key, so GetInt has to parse
        // whatever text is there.
        PlayerPrefs::SetString("n", text);
        EXPECT_EQ(PlayerPrefs::GetInt("n", 99), expected) << "'" << text << "'";
    }
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 5), 5);
    PlayerPrefs::Close();
}
