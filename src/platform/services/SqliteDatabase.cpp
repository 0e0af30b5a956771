#include "platform/services/SqliteDatabase.h"

#include "platform/core/Log.h"
#include "platform/services/SqliteStatement.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

namespace {

enum class Outcome { Ok, Damaged, Unusable };

struct Attempt {
    Outcome outcome = Outcome::Unusable;
    sqlite3* db = nullptr;
    std::string reason;
};

std::string ErrorText(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Attempt Fail(sqlite3* db, Outcome outcome, std::string reason) {
    sqlite3_close_v2(db);
    return {outcome, nullptr, std::move(reason)};
}

// A single-row pragma; returns its text or the error code through rc.
std::string PragmaText(sqlite3* db, const char* sql, int& rc) {
    SqliteStatement st(db, sql);
    if (!st.valid()) {
        rc = st.prepareCode();
        return {};
    }
    rc = st.Step();
    if (rc == SQLITE_ROW) {
        rc = SQLITE_OK;
        return st.ColumnText(0);
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return {};
}

// Checks an existing file over a read-only connection: closing a writable one would fold or delete a
// journal that belongs to the damaged file before it can be moved aside.
std::optional<std::string> ProbeDamage(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = ErrorText(db, rc);
        sqlite3_close_v2(db);
        return reason;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    std::string check = PragmaText(db, "PRAGMA quick_check", rc);
    std::optional<std::string> damage;
    if (rc != SQLITE_OK && IsDamage(rc))
        damage = ErrorText(db, rc);
    else if (rc == SQLITE_OK && check != "ok")
        damage = "quick check: " + check;
    sqlite3_close_v2(db);
    return damage;
}

Attempt TryOpen(const std::filesystem::path& file, const std::string& schema,
                const std::vector<std::string>& required) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        if (auto damage = ProbeDamage(file)) return {Outcome::Damaged, nullptr, *damage};
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return Fail(db, Outcome::Unusable, ErrorText(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) return Fail(db, Outcome::Unusable, "the file is read-only");

    // WAL with FULL sync makes each commit durable with one sync; if WAL is refused the rollback journal with
    // FULL sync is durable as well, only slower.
    PragmaText(db, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK && IsDamage(rc)) return Fail(db, Outcome::Damaged, ErrorText(db, rc));
    PragmaText(db, "PRAGMA synchronous=FULL", rc);

    char* err = nullptr;
    rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string reason = err != nullptr ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        // Plain SQLITE_ERROR here means the file holds tables of another shape.
        bool damaged = IsDamage(rc) || (rc & 0xff) == SQLITE_ERROR;
        return Fail(db, damaged ? Outcome::Damaged : Outcome::Unusable, reason);
    }
    for (const auto& sql : required) {
        SqliteStatement st(db, sql);
        if (!st.valid()) {
            int code = st.prepareCode();
            std::string reason = ErrorText(db, code);
            bool damaged = IsDamage(code) || (code & 0xff) == SQLITE_ERROR;
            return Fail(db, damaged ? Outcome::Damaged : Outcome::Unusable, reason);
        }
    }
    return {Outcome::Ok, db, {}};
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

const char* const kSidecars[] = {"-wal", "-shm", "-journal"};

// Moves the file and its journal files aside together, so the damaged copy stays readable as a whole and a
// stale journal never meets the fresh database.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& reason) {
    std::filesystem::path target = SqliteDatabase::DamagedName(file);
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        reason = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : kSidecars) {
        std::filesystem::path side = file.string() + suffix;
        if (!std::filesystem::exists(side, ec)) continue;
        std::filesystem::rename(side, target.string() + suffix, ec);
        if (ec) std::filesystem::remove(side, ec);
    }
    return target;
}

} // namespace

std::filesystem::path SqliteDatabase::DamagedName(const std::filesystem::path& file) {
    std::string base = file.string() + ".damaged-" + UtcStamp();
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(candidate, ec) || std::filesystem::exists(candidate.string() + "-wal", ec);
         ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const std::filesystem::path& file, const std::string& label,
                                                     const std::string& schema,
                                                     const std::vector<std::string>& required) {
    const std::string name = file.filename().string();
    auto toMemory = [&](const std::string& why) {
        Log::Error(label + " database " + name + " cannot be opened (" + why +
                   "); it is kept in memory for this run and will not be saved");
        auto mem = OpenInMemory(label, schema);
        mem->file_ = file;
        return mem;
    };

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return toMemory("folder: " + ec.message());

    Attempt attempt = TryOpen(file, schema, required);
    std::optional<std::filesystem::path> aside;
    if (attempt.outcome == Outcome::Damaged) {
        std::string moveError;
        aside = MoveAside(file, moveError);
        if (!aside) return toMemory(attempt.reason + "; moving it aside failed: " + moveError);
        Log::Warning(label + " database " + name + " was damaged (" + attempt.reason + "); moved aside to " +
                     aside->filename().string() + ", starting empty");
        attempt = TryOpen(file, schema, required);
    }
    if (attempt.outcome != Outcome::Ok) return toMemory(attempt.reason);

    auto out = std::make_unique<SqliteDatabase>();
    out->db_ = attempt.db;
    out->storage_ = Storage::File;
    out->file_ = file;
    out->movedAside_ = aside;
    return out;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenInMemory(const std::string& label, const std::string& schema) {
    auto out = std::make_unique<SqliteDatabase>();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error(label + " database cannot be made even in memory (" + ErrorText(db, rc) + ")");
        sqlite3_close_v2(db);
        return out;
    }
    out->db_ = db;
    out->storage_ = Storage::Memory;
    return out;
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

int SqliteDatabase::Exec(const std::string& sql) {
    if (db_ == nullptr) return SQLITE_MISUSE;
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

std::string SqliteDatabase::LastError() const {
    if (db_ == nullptr) return "no database";
    return sqlite3_errmsg(db_);
}
