// A prepared SQLite statement that finalizes itself; values are always bound, never spliced into SQL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool valid() const { return stmt_ != nullptr; }
    // SQLite result code of the prepare (SQLITE_OK when valid).
    int prepareCode() const { return prepareCode_; }

    // Parameters count from 1, as in SQLite.
    bool Bind(int index, std::string_view text);
    bool Bind(int index, std::int64_t value);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Resets and clears the bindings so the statement can run again.
    void Reset();

    std::string ColumnText(int column) const;
    std::int64_t ColumnInt(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepareCode_ = 0;
};
