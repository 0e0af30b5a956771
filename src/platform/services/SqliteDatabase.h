// One of our SQLite files, opened the way every store here wants it: durable commits, a damaged file moved
// aside with a warning, a file that cannot be written read into memory, and an empty database in memory as
// the last resort. Opening never fails, never throws and never blocks on what lies at the path.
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

    // `label` names the store in log lines ("Preferences"). `schema` runs on every open (CREATE ... IF NOT
    // EXISTS) and is the whole of what the file may hold: a file that fails the integrity check, holds
    // anything else, or holds one of these tables in another shape counts as damaged. Every statement of
    // `required` must prepare.
    static std::unique_ptr<SqliteDatabase> Open(const std::filesystem::path& file, const std::string& label,
                                                const std::string& schema, const std::vector<std::string>& required);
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
};
