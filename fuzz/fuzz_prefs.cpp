// The preference file: the bytes are put in place as prefs.sqlite3, then opened, read, written and read back.
// Invariant: opening gives a store on the file. A file that SQLite's full integrity check calls damaged (or
// no database) is moved aside with its bytes kept and the store starts empty; a sound file stays where
// it is and each of its text values reads as stored. A value written reads back, also after the store is
// closed and opened again, and that second open moves nothing aside.
#include "FuzzCheck.h"

#include "platform/services/PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Oracle {
    // Unknown when SQLite could not say (an I/O problem rather than the file's content).
    std::optional<bool> damaged;
    std::map<std::string, std::string> values;
};

bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// What SQLite itself says of a copy of the file.
Oracle Judge(const fs::path& copy) {
    Oracle o;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        if (IsDamage(rc)) o.damaged = true;
        sqlite3_close_v2(db);
        return o;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* first = sqlite3_column_text(st, 0);
        o.damaged = first == nullptr || std::string(reinterpret_cast<const char*>(first)) != "ok";
    } else if (IsDamage(rc)) {
        o.damaged = true;
    }
    sqlite3_finalize(st);
    if (o.damaged == false) {
        // Rows whose key names one row under the table's own comparison, as the store's lookup sees them.
        const char* sql = "SELECT key, value FROM prefs AS p WHERE typeof(key) = 'text' AND typeof(value) = 'text' "
                          "AND (SELECT count(*) FROM prefs AS q WHERE q.key = p.key) = 1";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto text = [&](int c) {
                    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                       static_cast<size_t>(sqlite3_column_bytes(st, c)));
                };
                o.values[text(0)] = text(1);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return o;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(out.good(), path.string());
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    static const fs::path root = fs::temp_directory_path() / ("hm-fuzz-prefs-" + std::to_string(::getpid()));
    const fs::path dir = root / "data";
    const fs::path oracleDir = root / "oracle";
    fs::remove_all(root);
    fs::create_directories(dir);
    fs::create_directories(oracleDir);
    const std::string original(reinterpret_cast<const char*>(data), size);
    WriteFile(dir / PreferenceStore::kFileName, data, size);
    WriteFile(oracleDir / "copy.sqlite3", data, size);
    const Oracle oracle = Judge(oracleDir / "copy.sqlite3");

    const std::string key = "fuzz.written";
    const std::string value = "value " + std::to_string(size);
    {
        auto store = PreferenceStore::Open(dir);
        FUZZ_CHECK(!store->inMemory(), "the store fell back to memory");
        if (oracle.damaged == true) FUZZ_CHECK(store->movedAside().has_value(), "a damaged file was kept");
        if (store->movedAside()) {
            // A file refused only for its tables was opened first, which may note the journal mode in the
            // database header; everything after the header stays as it was.
            const std::string aside = ReadFile(*store->movedAside());
            FUZZ_CHECK(aside.size() == original.size() &&
                           (aside.size() <= 100 || aside.compare(100, std::string::npos, original, 100) == 0),
                       "the file moved aside was changed");
            FUZZ_CHECK(!store->HasKey(key), "a store started after damage is not empty");
        } else if (oracle.damaged == false) {
            for (const auto& [k, v] : oracle.values) FUZZ_CHECK(store->GetString(k, "\x01missing") == v, k);
        }
        FUZZ_CHECK(store->SetString(key, value), "writing failed");
        FUZZ_CHECK(store->GetString(key) == value, "what was written is not what is read");
    }
    {
        auto store = PreferenceStore::Open(dir);
        FUZZ_CHECK(!store->inMemory(), "the store fell back to memory on the second open");
        FUZZ_CHECK(!store->movedAside().has_value(), "the file the store wrote was moved aside");
        FUZZ_CHECK(store->GetString(key) == value, "what was written is not what is read after reopening");
    }
    fs::remove_all(root);
    return 0;
}
