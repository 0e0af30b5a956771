// The stored progress record (GameData as JSON in the preference store).
// Invariant: a record comes out exactly when the text is a JSON object (within the size and nesting limits).
// CharacterUnlocked is the member's array when it holds only booleans, else [true], read with the first
// character unlocked when none is (so play stays open); each number field is the member's integer when it
// fits an int32, else 0, and each flag the member's boolean, else false. The record comes with a problem
// exactly when a member was of another type or CharacterUnlocked was missing. Empty text and null are "nothing stored"
// with no problem; any other refusal names its problem. A record written back reads whole as the same record.
#include "FuzzCheck.h"
#include "StoredRecordCheck.h"

#include "platform/services/Json.h"
#include "state/RecordJson.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace {

int32_t OracleInt(const nlohmann::json& o, const char* key, bool& whole) {
    auto it = o.find(key);
    if (it == o.end()) return 0;
    if (it->is_number_unsigned()) {
        auto u = it->get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(u);
    } else if (it->is_number_integer()) {
        auto i = it->get<int64_t>();
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(i);
    }
    whole = false;
    return 0;
}

bool Same(const GameData& a, const GameData& b) {
    return a.LevelCompleted == b.LevelCompleted && a.Coins == b.Coins && a.TotalScores == b.TotalScores &&
           a.CharacterUnlocked == b.CharacterUnlocked && a.RemoveAds == b.RemoveAds && a.FirstTime == b.FirstTime;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    auto record = RecordJson::ParseGameData(text, problem);

    bool valid = false;
    nlohmann::json doc = FuzzOracleParse(text, Json::kDefaultMaxDepth, valid);
    valid = valid && text.size() <= Json::kDefaultMaxBytes;

    const bool expectRecord = valid && doc.is_object();
    bool whole = true;
    GameData expected;
    if (expectRecord) {
        auto unlocked = doc.find("CharacterUnlocked");
        auto& u = expected.CharacterUnlocked;
        u.clear();
        bool flags = unlocked != doc.end() && unlocked->is_array();
        for (std::size_t i = 0; flags && i < unlocked->size(); ++i) {
            flags = (*unlocked)[i].is_boolean();
            if (flags) u.push_back((*unlocked)[i].get<bool>());
        }
        if (!flags) {
            whole = false;
            u.clear();
        }
        if (std::find(u.begin(), u.end(), true) == u.end()) {
            if (u.empty())
                u.push_back(true);
            else
                u[0] = true;
        }
        expected.LevelCompleted = OracleInt(doc, "LevelCompleted", whole);
        expected.Coins = OracleInt(doc, "Coins", whole);
        expected.TotalScores = OracleInt(doc, "TotalScores", whole);
        expected.RemoveAds = OracleBool(doc, "RemoveAds", whole);
        expected.FirstTime = OracleBool(doc, "FirstTime", whole);
    }

    CheckStoredRecord(text, record, problem, expectRecord, whole, expected, doc, valid, RecordJson::ParseGameData,
                      Same);
    return 0;
}
