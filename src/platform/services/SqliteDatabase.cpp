#include "platform/services/SqliteDatabase.h"

#include "platform/core/Log.h"
#include "platform/services/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string_view>
#include <system_error>
#include <tuple>

namespace {

namespace fs = std::filesystem;

// Unwritable: the file is there and may be read, but this run cannot write it. Held: another program holds a
// lock that keeps us from reading it through SQLite for now.
enum class Outcome { Ok, Damaged, Unwritable, Held, Unusable };

// How long one step of opening waits for another program's lock: enough to ride out a short write, short
// enough that a lock held for minutes costs the launch no more than a few of these.
constexpr int kOpenBusyMs = 100;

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

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

const char* const kSidecars[] = {"-wal", "-shm", "-journal"};

const char* KindName(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a named pipe";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block: return "a block device";
    case fs::file_type::character: return "a character device";
    default: return "not a regular file";
    }
}

// Says what lies at the path when it is there and is not a regular file. Decided without opening it: opening a
// named pipe waits for a writer that never comes. A symbolic link is never followed: writing through one
// changes a file outside the data folder, or makes one where a dangling link points.
std::optional<std::string> Irregular(const fs::path& path) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(path, ec);
    if (ec || st.type() == fs::file_type::not_found || st.type() == fs::file_type::regular) return std::nullopt;
    if (st.type() == fs::file_type::symlink) return path.filename().string() + " is a symbolic link";
    return path.filename().string() + " is " + KindName(st.type());
}

bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

// Whether anything, a dangling link too, has that name.
bool Present(const fs::path& path) {
    std::error_code ec;
    fs::file_type type = fs::symlink_status(path, ec).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
}

// Every open of a file of ours: no symbolic link is followed, not even by SQLite's own opens.
constexpr int kNoFollow = SQLITE_OPEN_NOFOLLOW;

// SQLite's no-follow open refuses a link anywhere in the path, so the folder, which may well be reached
// through one (a home on another disk), is resolved first; only the file's own name stays unresolved.
fs::path ResolvedFolder(const fs::path& file) {
    std::error_code ec;
    fs::path folder = fs::canonical(fs::absolute(file, ec).parent_path(), ec);
    return ec ? file : folder / file.filename();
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

// One row of sqlite_master.
using SchemaObject = std::tuple<std::string, std::string, std::string, std::string>;

std::vector<SchemaObject> ReadSchema(sqlite3* db, int& rc) {
    std::vector<SchemaObject> out;
    SqliteStatement st(db, "SELECT type, name, tbl_name, ifnull(sql, '') FROM sqlite_master");
    if (!st.valid()) {
        rc = st.prepareCode();
        return out;
    }
    while ((rc = st.Step()) == SQLITE_ROW)
        out.emplace_back(st.ColumnText(0), st.ColumnText(1), st.ColumnText(2), st.ColumnText(3));
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return out;
}

// What `schema` makes, as SQLite records it, read from a scratch database in memory.
std::vector<SchemaObject> ExpectedSchema(const std::string& schema) {
    sqlite3* db = nullptr;
    std::vector<SchemaObject> out;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK && sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        out = ReadSchema(db, rc);
    sqlite3_close_v2(db);
    return out;
}

// Why what the connection sees is not a store of ours (nullopt when it is, or when it could not be read:
// rc then holds the error). The full integrity check, not the quick one: a key edited in place breaks the
// key order, which only the full check sees, and a store read in that state answers wrongly and takes a
// second row under the same key. Anything beside our tables, or one of them in another shape (an extra NOT
// NULL column, a trigger, a CHECK), would refuse or twist our writes.
std::optional<std::string> FindDamage(sqlite3* db, const std::string& schema, int& rc) {
    std::string check = PragmaText(db, "PRAGMA integrity_check", rc);
    if (rc != SQLITE_OK) return IsDamage(rc) ? std::optional<std::string>(ErrorText(db, rc)) : std::nullopt;
    if (check != "ok") return "integrity check: " + check;
    std::vector<SchemaObject> found = ReadSchema(db, rc);
    if (rc != SQLITE_OK) return IsDamage(rc) ? std::optional<std::string>(ErrorText(db, rc)) : std::nullopt;
    // Tables of ours that are missing are made by the schema; an older file may lack a newer one.
    const std::vector<SchemaObject> ours = ExpectedSchema(schema);
    for (const auto& object : found) {
        if (std::find(ours.begin(), ours.end(), object) != ours.end()) continue;
        const std::string& type = std::get<0>(object);
        const std::string& name = std::get<1>(object);
        bool sameName = std::any_of(ours.begin(), ours.end(), [&](const SchemaObject& o) {
            return std::get<0>(o) == type && std::get<1>(o) == name;
        });
        return type + " '" + name + "' " + (sameName ? "is not of our shape" : "is not ours");
    }
    return std::nullopt;
}

// A file whose header asks for a newer write format opens read-only with no fault of the disk: no version of
// this game wrote it, so it is not ours.
std::optional<std::string> FormatWeCannotWrite(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header)) return std::nullopt;
    if (std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) return std::nullopt;
    if (static_cast<unsigned char>(header[18]) > 2 || static_cast<unsigned char>(header[19]) > 2)
        return std::string("its header asks for a file format this version cannot write");
    return std::nullopt;
}

// Checks an existing file over a read-only connection: closing a writable one would fold or delete a
// journal that belongs to the damaged file before it can be moved aside. `held` tells that a lock kept the
// check from running.
std::optional<std::string> ProbeDamage(const fs::path& file, const std::string& schema, bool& held) {
    held = false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | kNoFollow, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = ErrorText(db, rc);
        sqlite3_close_v2(db);
        return reason;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    std::optional<std::string> damage = FindDamage(db, schema, rc);
    held = !damage && IsBusy(rc);
    sqlite3_close_v2(db);
    return damage;
}

Attempt TryOpen(const fs::path& file, const std::string& schema, const std::vector<std::string>& required) {
    if (auto what = Irregular(file)) return {Outcome::Damaged, nullptr, *what};
    // SQLite opens the journal files itself: one that is a folder or a pipe makes the file unwritable (a pipe
    // would also hang the read), so it is read without them.
    for (const char* suffix : kSidecars)
        if (auto what = Irregular(file.string() + suffix)) return {Outcome::Unwritable, nullptr, *what};
    if (IsRegularFile(file)) {
        if (auto damage = FormatWeCannotWrite(file)) return {Outcome::Damaged, nullptr, *damage};
        bool held = false;
        if (auto damage = ProbeDamage(file, schema, held)) return {Outcome::Damaged, nullptr, *damage};
        if (held) return {Outcome::Held, nullptr, "it is locked by another program"};
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | kNoFollow, nullptr);
    if (rc != SQLITE_OK) return Fail(db, Outcome::Unwritable, ErrorText(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    if (sqlite3_db_readonly(db, "main") == 1) return Fail(db, Outcome::Unwritable, "the file is read-only");
    const auto held = [&] { return Fail(db, Outcome::Held, "it is locked by another program"); };

    // WAL with FULL sync makes each commit durable with one sync; if WAL is refused the rollback journal with
    // FULL sync is durable as well, only slower.
    PragmaText(db, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK && IsDamage(rc)) return Fail(db, Outcome::Damaged, ErrorText(db, rc));
    if (IsBusy(rc)) return held();
    PragmaText(db, "PRAGMA synchronous=FULL", rc);

    char* err = nullptr;
    rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &err);
    if (IsBusy(rc)) {
        sqlite3_free(err);
        return held();
    }
    if (rc != SQLITE_OK) {
        std::string reason = err != nullptr ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        // Plain SQLITE_ERROR here means the file holds tables of another shape.
        bool damaged = IsDamage(rc) || (rc & 0xff) == SQLITE_ERROR;
        return Fail(db, damaged ? Outcome::Damaged : Outcome::Unwritable, reason);
    }
    for (const auto& sql : required) {
        SqliteStatement st(db, sql);
        if (!st.valid()) {
            int code = st.prepareCode();
            if (IsBusy(code)) return held();
            std::string reason = ErrorText(db, code);
            bool damaged = IsDamage(code) || (code & 0xff) == SQLITE_ERROR;
            return Fail(db, damaged ? Outcome::Damaged : Outcome::Unwritable, reason);
        }
    }
    // A commit that changes nothing, to learn at launch whether commits land at all: a folder that takes no
    // journal, a full disk or an immutable file all open and read fine, then refuse the first save. A write
    // lock alone leaves the file readable: it is opened, and the store keeps its writes until the lock goes.
    std::string version = PragmaText(db, "PRAGMA user_version", rc);
    if (IsBusy(rc)) return held();
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, ("PRAGMA user_version = " + version).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !IsBusy(rc))
        return Fail(db, IsDamage(rc) ? Outcome::Damaged : Outcome::Unwritable, ErrorText(db, rc));
    return {Outcome::Ok, db, {}};
}

// A file URI for SQLite: every byte but the plain ones percent-encoded, so '?', '#' and '%' in a folder
// name stay part of the path.
std::string FileUri(const fs::path& file, const char* query) {
    std::string out = "file:";
    for (unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out + "?" + query;
}

sqlite3* OpenReadable(const std::string& name, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | kNoFollow | flags, nullptr) == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kOpenBusyMs);
        SqliteStatement probe(db, "SELECT count(*) FROM sqlite_master");
        if (probe.valid() && probe.Step() == SQLITE_ROW) return db;
    }
    sqlite3_close_v2(db);
    return nullptr;
}

// Copies what an unwritable file holds into a database in memory. The ordinary read-only open sees the
// write-ahead log too; where the journal files are unusable only the main file is read.
sqlite3* ReadIntoMemory(const fs::path& file, bool journalsUsable, std::string& reason) {
    sqlite3* src = journalsUsable ? OpenReadable(file.string(), 0) : nullptr;
    if (src == nullptr) src = OpenReadable(FileUri(file, "immutable=1"), SQLITE_OPEN_URI);
    if (src == nullptr) {
        reason = "it cannot be read either";
        return nullptr;
    }
    sqlite3* mem = nullptr;
    int rc =
        sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* copy = sqlite3_backup_init(mem, "main", src, "main");
        rc = copy != nullptr ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(mem);
        if (copy != nullptr) sqlite3_backup_finish(copy);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        reason = "reading it failed (" + ErrorText(src, rc) + ")";
        sqlite3_close_v2(mem);
        mem = nullptr;
    }
    sqlite3_close_v2(src);
    return mem;
}

// What the file holds, in a database in memory checked as an opened file is; null (with the reason) when it
// cannot be read, or when it could be and what it holds is not ours (`damaged`).
sqlite3* Snapshot(const fs::path& file, const std::string& schema, const std::vector<std::string>& required,
                  std::string& reason, bool& damaged) {
    damaged = false;
    bool journalsUsable = std::none_of(std::begin(kSidecars), std::end(kSidecars), [&](const char* suffix) {
        return Irregular(file.string() + suffix).has_value();
    });
    sqlite3* mem = ReadIntoMemory(file, journalsUsable, reason);
    if (mem == nullptr) return nullptr;
    sqlite3_extended_result_codes(mem, 1);
    int rc = SQLITE_OK;
    std::optional<std::string> damage = FindDamage(mem, schema, rc);
    if (!damage && sqlite3_exec(mem, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        damage = ErrorText(mem, sqlite3_errcode(mem));
    for (std::size_t i = 0; !damage && i < required.size(); ++i)
        if (SqliteStatement st(mem, required[i]); !st.valid()) damage = ErrorText(mem, st.prepareCode());
    if (!damage) return mem;
    reason = "what it holds is damaged too (" + *damage + ")";
    damaged = true;
    sqlite3_close_v2(mem);
    return nullptr;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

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
        if (!Present(side)) continue;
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
    for (int n = 1; Present(candidate) || Present(candidate.string() + "-wal"); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenWhenFree(const std::filesystem::path& file,
                                                             const std::string& schema,
                                                             const std::vector<std::string>& required, bool& held,
                                                             std::string& reason) {
    Attempt attempt = TryOpen(ResolvedFolder(file), schema, required);
    held = attempt.outcome == Outcome::Held;
    reason = attempt.reason;
    if (attempt.outcome != Outcome::Ok) return nullptr;
    auto out = std::make_unique<SqliteDatabase>();
    out->db_ = attempt.db;
    out->storage_ = Storage::File;
    out->file_ = file;
    return out;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const std::filesystem::path& file, const std::string& label,
                                                     const std::string& schema,
                                                     const std::vector<std::string>& required, WhenHeld whenHeld) {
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
    const fs::path real = ResolvedFolder(file);

    Attempt attempt = TryOpen(real, schema, required);
    std::optional<std::filesystem::path> aside;
    if (attempt.outcome == Outcome::Damaged) {
        std::string moveError;
        aside = MoveAside(real, moveError);
        if (!aside) return toMemory(attempt.reason + "; moving it aside failed: " + moveError);
        aside = file.parent_path() / aside->filename();
        Log::Warning(label + " database " + name + " was damaged (" + attempt.reason + "); moved aside to " +
                     aside->filename().string() + ", starting empty");
        attempt = TryOpen(real, schema, required);
    }
    if (attempt.outcome == Outcome::Held) {
        // Nothing waits for the other program: what can be read now is used, and the store is told that the
        // file may open later.
        const std::string tail = whenHeld == WhenHeld::SaveLater ? ", and changes are saved as soon as it is free"
                                                                 : ", but changes will not be saved";
        std::string readError;
        bool damaged = false;
        sqlite3* mem = IsRegularFile(real) ? Snapshot(real, schema, required, readError, damaged) : nullptr;
        std::unique_ptr<SqliteDatabase> out;
        if (mem != nullptr) {
            out = std::make_unique<SqliteDatabase>();
            out->db_ = mem;
            out->storage_ = Storage::Snapshot;
            Log::Warning(label + " database " + name + " is locked by another program; what it holds is used for " +
                         "this run" + tail);
        } else {
            // Nothing of the file was read: saving this run's defaults over it once it is free would lose the
            // progress it holds, so this run stays in memory.
            out = OpenInMemory(label, schema);
            Log::Warning(label + " database " + name + " is locked by another program and cannot be read now; " +
                         "this run starts from the defaults, and its changes are kept in memory only so that " +
                         "what the file holds is not overwritten");
        }
        out->file_ = file;
        out->movedAside_ = aside;
        out->held_ = mem != nullptr;
        return out;
    }
    if (attempt.outcome != Outcome::Ok && IsRegularFile(real)) {
        // The player's progress is in there: run on a copy of it rather than on an empty store.
        std::string readError;
        bool damaged = false;
        if (sqlite3* mem = Snapshot(real, schema, required, readError, damaged)) {
            auto out = std::make_unique<SqliteDatabase>();
            out->db_ = mem;
            out->storage_ = Storage::Snapshot;
            out->file_ = file;
            out->movedAside_ = aside;
            Log::Warning(label + " database " + name + " cannot be written (" + attempt.reason +
                         "); what it holds is used for this run, but changes will not be saved");
            return out;
        }
        if (damaged) return toMemory(attempt.reason + "; " + readError);
        if (!aside) {
            // Neither written nor read (SQLite answers some broken headers with "out of memory"): nothing in it
            // can be used, so it goes aside with its bytes, as damage does.
            std::string moveError;
            aside = MoveAside(real, moveError);
            if (!aside) return toMemory(attempt.reason + "; " + readError + "; moving it aside failed: " + moveError);
            aside = file.parent_path() / aside->filename();
            Log::Warning(label + " database " + name + " cannot be read (" + attempt.reason + "; " + readError +
                         "); moved aside to " + aside->filename().string() + ", starting empty");
            attempt = TryOpen(real, schema, required);
        }
        if (attempt.outcome != Outcome::Ok) return toMemory(attempt.reason + "; " + readError);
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
    int rc =
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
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

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(db_);
}

int SqliteDatabase::Exec(const std::string& sql) {
    if (db_ == nullptr) return SQLITE_MISUSE;
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

std::string SqliteDatabase::LastError() const {
    if (db_ == nullptr) return "no database";
    return sqlite3_errmsg(db_);
}
