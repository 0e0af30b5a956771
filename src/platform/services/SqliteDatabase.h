// One of our SQLite files, opened the way every store here wants it: durable commits, a damaged file moved
// aside with a warning, a file that cannot be written read into memory, and an empty database in memory as
// the last resort. Opening never fails, never throws and never blocks on what lies at the path, nor waits
// more than a moment for another program's lock.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

class SqliteDatabase {
public:
    // File: the file itself. Snapshot: in memory, holding what the file held when it could be read but not
    // written. Memory: in memory and empty at open. None: not even memory could be had.
    enum class Storage { File, Snapshot, Memory, None };

    // What the caller does with a file another program holds locked at open (only the log line says it).
    enum class WhenHeld { ReadOnly, SaveLater };

    // `label` names the store in log lines ("Preferences"). `schema` runs on every open (CREATE ... IF NOT
    // EXISTS) and is the whole of what the file may hold: a file that fails the integrity check, holds
    // anything else, or holds one of these tables in another shape counts as damaged. Every statement of
    // `required` must prepare. A file another program holds locked is read as far as it can be (a Snapshot,
    // else an empty Memory database) and marked held(); OpenWhenFree may open it later.
    static std::unique_ptr<SqliteDatabase> Open(const std::filesystem::path& file, const std::string& label,
                                                const std::string& schema, const std::vector<std::string>& required,
                                                WhenHeld whenHeld = WhenHeld::ReadOnly);
    // The file itself once nothing holds it: null while it is still locked (`held`) or when it cannot be
    // opened as a file of ours (`reason`). Logs nothing, moves nothing.
    static std::unique_ptr<SqliteDatabase> OpenWhenFree(const std::filesystem::path& file, const std::string& schema,
                                                        const std::vector<std::string>& required, bool& held,
                                                        std::string& reason);
    static std::unique_ptr<SqliteDatabase> OpenInMemory(const std::string& label, const std::string& schema);
    // An unopened database (storage None); Open and OpenInMemory make the usable ones.
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Null only when not even a memory database could be made.
    sqlite3* handle() const { return db_; }
    Storage storage() const { return storage_; }
    // The file asked for (also when the store fell back to memory).
    const std::filesystem::path& file() const { return file_; }
    // Where a damaged file was moved at open, if one was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }
    // Another program held the file locked at open: this database is what could be read of it then.
    bool held() const { return held_; }

    // Runs SQL without results; returns the SQLite result code.
    int Exec(const std::string& sql);
    std::string LastError() const;

    // The name a damaged file is moved to: "<file>.damaged-<UTC time>", made unique with a counter.
    static std::filesystem::path DamagedName(const std::filesystem::path& file);

private:
    sqlite3* db_ = nullptr;
    Storage storage_ = Storage::None;
    std::filesystem::path file_;
    std::optional<std::filesystem::path> movedAside_;
    bool held_ = false;
};
