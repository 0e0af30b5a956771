/*
 * Converts the two records to JSON text and back. Writing builds an ordered object field by field
 * and dumps it; the reading side repeats the member names by hand, so both sides must change
 * together. Reading first passes through one shared check that tells absent text from damaged
 * text, then copies the members, falling back to zero or false for single values but refusing a
 * GameData whose character list is unusable.
 */
#include "state/RecordJson.h"

#include "platform/services/Json.h"

#include <algorithm>

namespace {
// Empty text and null are "nothing stored"; anything else must be an object.
std::optional<nlohmann::json> ParseRecordObject(std::string_view text, std::string& problem, bool& absent) {
    absent = false;
    problem.clear();
    if (text.empty()) {
        absent = true;
        return std::nullopt;
    }
    auto value = Json::Parse(text);
    if (!value) {
        problem = "not valid JSON";
        return std::nullopt;
    }
    // The text null is valid JSON but no object, so it has to be caught before the object test,
    // which would report it as a problem.
    if (value->is_null()) {
        absent = true;
        return std::nullopt;
    }
    if (!value->is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    return value;
}
} // namespace

nlohmann::ordered_json RecordJson::ToObject(const GameData& data) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["LevelCompleted"] = data.LevelCompleted;
    o["Coins"] = data.Coins;
    o["TotalScores"] = data.TotalScores;
    nlohmann::ordered_json unlocked = nlohmann::ordered_json::array();
    // Iterating a vector<bool> can yield proxy objects; the bool loop variable turns each into a
    // plain value before it becomes JSON.
    for (bool b : data.CharacterUnlocked) unlocked.push_back(b);
    o["CharacterUnlocked"] = std::move(unlocked);
    o["RemoveAds"] = data.RemoveAds;
    o["FirstTime"] = data.FirstTime;
    return o;
}

nlohmann::ordered_json RecordJson::ToObject(const GA& flags) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["FirstLoading"] = flags.FirstLoading;
    o["MainMenu"] = flags.MainMenu;
    o["LevelSelection"] = flags.LevelSelection;
    o["CharacterSelection"] = flags.CharacterSelection;
    o["GarageSelection"] = flags.GarageSelection;
    o["ModeSelection"] = flags.ModeSelection;
    return o;
}

std::string RecordJson::ToJson(const GameData& data) {
    return ToObject(data).dump();
}

std::string RecordJson::ToJson(const GA& flags) {
    return ToObject(flags).dump();
}

std::optional<GameData> RecordJson::ParseGameData(std::string_view text, std::string& problem) {
    bool absent = false;
    auto o = ParseRecordObject(text, problem, absent);
    if (!o) return std::nullopt;
    const nlohmann::json* unlocked = Json::GetArray(*o, "CharacterUnlocked");
    if (!unlocked) {
        problem = "CharacterUnlocked is missing or not an array";
        return std::nullopt;
    }
    GameData d;
    // A new GameData already holds three entries. Without the clear, a stored [true,true] would
    // come out as five entries, with the stored ones at the end.
    d.CharacterUnlocked.clear();
    for (const auto& e : *unlocked) {
        if (!e.is_boolean()) {
            problem = "CharacterUnlocked holds a value that is not a boolean";
            return std::nullopt;
        }
        d.CharacterUnlocked.push_back(e.get<bool>());
    }
    // A list with nothing unlocked would leave no way into play but a rewarded video: the first character
    // is always playable.
    if (std::find(d.CharacterUnlocked.begin(), d.CharacterUnlocked.end(), true) == d.CharacterUnlocked.end()) {
        // An empty list has no element 0 to set, so it becomes [true]; [false,false,false] becomes
        // [true,false,false] and keeps its length.
        if (d.CharacterUnlocked.empty())
            d.CharacterUnlocked.push_back(true);
        else
            d.CharacterUnlocked[0] = true;
    }
    d.LevelCompleted = Json::GetInt(*o, "LevelCompleted").value_or(0);
    d.Coins = Json::GetInt(*o, "Coins").value_or(0);
    d.TotalScores = Json::GetInt(*o, "TotalScores").value_or(0);
    d.RemoveAds = Json::GetBool(*o, "RemoveAds").value_or(false);
    // Falls back to false although a new GameData starts with true: a stored record counts as not
    // the first time unless it says so.
    d.FirstTime = Json::GetBool(*o, "FirstTime").value_or(false);
    return d;
}

std::optional<GA> RecordJson::ParseGA(std::string_view text, std::string& problem) {
    bool absent = false;
    auto o = ParseRecordObject(text, problem, absent);
    if (!o) return std::nullopt;
    // No member is required here, unlike in ParseGameData: the text {} is a valid record with all
    // flags false.
    GA g;
    g.FirstLoading = Json::GetBool(*o, "FirstLoading").value_or(false);
    g.MainMenu = Json::GetBool(*o, "MainMenu").value_or(false);
    g.LevelSelection = Json::GetBool(*o, "LevelSelection").value_or(false);
    g.CharacterSelection = Json::GetBool(*o, "CharacterSelection").value_or(false);
    g.GarageSelection = Json::GetBool(*o, "GarageSelection").value_or(false);
    g.ModeSelection = Json::GetBool(*o, "ModeSelection").value_or(false);
    return g;
}
