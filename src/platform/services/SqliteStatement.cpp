/*
 * Owns one prepared SQLite statement from compilation to finalize, so callers bind, step, read
 * columns and then reset before binding again. A statement that failed to prepare stays empty, and
 * each call on it returns a failure or empty result.
 */
#include "platform/services/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    if (db == nullptr) {
        prepareCode_ = SQLITE_MISUSE;
        return;
    }
    // The explicit byte count lets a view without a terminating NUL be compiled.
    prepareCode_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (prepareCode_ != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

// The source is left with a null handle, so only one destructor finalizes the statement.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), prepareCode_(other.prepareCode_) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        prepareCode_ = other.prepareCode_;
    }
    return *this;
}

bool SqliteStatement::Bind(int index, std::string_view text) {
    if (!stmt_) return false;
    // A null data pointer would bind SQL NULL; an empty text is still text.
    const char* data = text.data() != nullptr ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may die before Step.
    return sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::Bind(int index, std::int64_t value) {
    if (!stmt_) return false;
    return sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
}

int SqliteStatement::Step() {
    if (!stmt_) return SQLITE_MISUSE;
    return sqlite3_step(stmt_);
}

void SqliteStatement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps bound values; clearing them makes an unbound parameter NULL next time.
    sqlite3_clear_bindings(stmt_);
}

std::string SqliteStatement::ColumnText(int column) const {
    if (!stmt_) return {};
    const auto* text = sqlite3_column_text(stmt_, column);
    // Asked after the text call, whose conversion can change the length; counting bytes preserves
    // embedded NULs.
    int size = sqlite3_column_bytes(stmt_, column);
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::int64_t SqliteStatement::ColumnInt(int column) const {
    if (!stmt_) return 0;
    return sqlite3_column_int64(stmt_, column);
}
