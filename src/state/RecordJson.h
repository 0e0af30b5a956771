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

    // No record for an empty text or JSON null (problem left empty). Text that is not an object, or whose
    // CharacterUnlocked is not an array of booleans, is no record either, with `problem` saying why. A member of
    // another type reads as its zero value; unknown members are ignored. A CharacterUnlocked with no entry true
    // reads with the first character unlocked.
    static std::optional<GameData> ParseGameData(std::string_view text, std::string& problem);
    static std::optional<GA> ParseGA(std::string_view text, std::string& problem);
};
