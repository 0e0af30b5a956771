// The stored form of the two records: compact JSON objects with one member per field, in field order.
#pragma once

#include "state/GA.h"
#include "state/GameData.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

class RecordJson {
public:
    static nlohmann::ordered_json ToObject(const GameData& data);
    static nlohmann::ordered_json ToObject(const GA& flags);
    static std::string ToJson(const GameData& data);
    static std::string ToJson(const GA& flags);

    // No record for an empty text or JSON null (problem left empty), nor for text that is not a JSON object
    // (`problem` says why). Any object is a record: every member present with its field's type is taken, and
    // the others read as their zero value (0, false; a CharacterUnlocked of [true]). `problem` names each
    // member of another type, and a missing CharacterUnlocked; other missing members read as zero without a
    // word, as the stored form has it. Unknown members are ignored. A CharacterUnlocked with no entry true
    // reads with the first character unlocked.
    static std::optional<GameData> ParseGameData(std::string_view text, std::string& problem);
    static std::optional<GA> ParseGA(std::string_view text, std::string& problem);
};
