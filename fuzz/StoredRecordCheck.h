// What the two stored-record targets check alike: the oracle's reading of a flag, and the checks on what the
// reader gave (a refusal names its problem unless nothing was stored; a record is the oracle's, with a problem
// exactly when a member was of another type (or the list of characters missing); written back it reads whole as the
// same record and writes the same text).
#pragma once

#include "FuzzCheck.h"

#include "state/RecordJson.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The member's boolean, else false; `whole` turns false when the member is there but not a boolean.
inline bool OracleBool(const nlohmann::json& o, const char* key, bool& whole) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    if (!it->is_boolean()) {
        whole = false;
        return false;
    }
    return it->get<bool>();
}

// `doc` and `valid` are the oracle's parse of `text`; `parse` is the reader, `same` compares two records.
template <class Record, class Parse, class Same>
void CheckStoredRecord(const std::string& text, const std::optional<Record>& record, const std::string& problem,
                       bool expectRecord, bool expectWhole, const Record& expected, const nlohmann::json& doc,
                       bool valid, Parse parse, Same same) {
    FUZZ_CHECK(record.has_value() == expectRecord, problem);
    if (!record) {
        const bool absent = text.empty() || (valid && doc.is_null());
        FUZZ_CHECK(problem.empty() == absent, problem);
        return;
    }
    FUZZ_CHECK(problem.empty() == expectWhole, problem);
    FUZZ_CHECK(same(*record, expected), RecordJson::ToJson(*record));

    const std::string written = RecordJson::ToJson(*record);
    std::string again;
    auto reread = parse(written, again);
    FUZZ_CHECK(reread.has_value() && again.empty(), written + ": " + again);
    FUZZ_CHECK(same(*reread, *record), written);
    FUZZ_CHECK(RecordJson::ToJson(*reread) == written, written);
}
