// The stored one-time analytics flags (GA as JSON in the preference store).
// Invariant: a record comes out exactly when the text is a JSON object within the size and nesting limits;
// each flag is the member's boolean, else false, and the record comes with a problem exactly when a flag was
// there but not a boolean. Empty text and null are "nothing stored" with no problem; any other refusal names
// its problem. A record written back reads whole as the same record.
#include "FuzzCheck.h"
#include "StoredRecordCheck.h"

#include "platform/services/Json.h"
#include "state/RecordJson.h"

#include <cstdint>
#include <string>

namespace {

bool Same(const GA& a, const GA& b) {
    return a.FirstLoading == b.FirstLoading && a.MainMenu == b.MainMenu && a.LevelSelection == b.LevelSelection &&
           a.CharacterSelection == b.CharacterSelection && a.GarageSelection == b.GarageSelection &&
           a.ModeSelection == b.ModeSelection;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    auto record = RecordJson::ParseGA(text, problem);

    bool valid = false;
    nlohmann::json doc = FuzzOracleParse(text, Json::kDefaultMaxDepth, valid);
    valid = valid && text.size() <= Json::kDefaultMaxBytes;
    const bool expectRecord = valid && doc.is_object();

    GA expected;
    bool whole = true;
    if (expectRecord) {
        expected.FirstLoading = OracleBool(doc, "FirstLoading", whole);
        expected.MainMenu = OracleBool(doc, "MainMenu", whole);
        expected.LevelSelection = OracleBool(doc, "LevelSelection", whole);
        expected.CharacterSelection = OracleBool(doc, "CharacterSelection", whole);
        expected.GarageSelection = OracleBool(doc, "GarageSelection", whole);
        expected.ModeSelection = OracleBool(doc, "ModeSelection", whole);
    }
    CheckStoredRecord(text, record, problem, expectRecord, whole, expected, doc, valid, RecordJson::ParseGA, Same);
    return 0;
}
