#include "state/RecordJson.h"

#include "platform/services/Json.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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
// Reads the members of a stored object, noting each one of another type. A missing member reads as its zero
// value, as the stored form has it; only the list of characters has no zero value that plays, so its absence
// is noted too.
class Members {
public:
    explicit Members(const nlohmann::json& object) : object_(object) {}

    int32_t Int(const char* name) {
        if (auto v = Json::GetInt(object_, name)) return *v;
        if (Json::Find(object_, name)) Reject(name, "a 32-bit integer", "0");
        return 0;
    }
    bool Bool(const char* name) {
        if (auto v = Json::GetBool(object_, name)) return *v;
        if (Json::Find(object_, name)) Reject(name, "a boolean", "false");
        return false;
    }
    std::vector<bool> Flags(const char* name) {
        std::vector<bool> out;
        const nlohmann::json* list = Json::GetArray(object_, name);
        bool usable = list != nullptr;
        for (std::size_t i = 0; usable && i < list->size(); ++i) {
            usable = (*list)[i].is_boolean();
            if (usable) out.push_back((*list)[i].get<bool>());
        }
        if (usable) return out;
        Reject(name, "an array of booleans", "[true]");
        return {};
    }
    // "Coins (not a 32-bit integer, read as 0), CharacterUnlocked (missing, read as [true])"; empty when nothing
    // was noted.
    const std::string& Problem() const { return problem_; }

private:
    void Reject(const char* name, const char* type, const char* readAs) {
        if (!problem_.empty()) problem_ += ", ";
        problem_ += std::string(name) + (Json::Find(object_, name) ? std::string(" (not ") + type : " (missing") +
                    ", read as " + readAs + ")";
    }

    const nlohmann::json& object_;
    std::string problem_;
};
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
    Members members(*o);
    GameData d;
    d.LevelCompleted = members.Int("LevelCompleted");
    d.Coins = members.Int("Coins");
    d.TotalScores = members.Int("TotalScores");
    d.CharacterUnlocked = members.Flags("CharacterUnlocked");
    // A list with nothing unlocked would leave no way into play but a rewarded video: the first character
    // is always playable.
    if (std::find(d.CharacterUnlocked.begin(), d.CharacterUnlocked.end(), true) == d.CharacterUnlocked.end()) {
        if (d.CharacterUnlocked.empty())
            d.CharacterUnlocked.push_back(true);
        else
            d.CharacterUnlocked[0] = true;
    }
    d.RemoveAds = members.Bool("RemoveAds");
    d.FirstTime = members.Bool("FirstTime");
    problem = members.Problem();
    return d;
}

std::optional<GA> RecordJson::ParseGA(std::string_view text, std::string& problem) {
    bool absent = false;
    auto o = ParseRecordObject(text, problem, absent);
    if (!o) return std::nullopt;
    Members members(*o);
    GA g;
    g.FirstLoading = members.Bool("FirstLoading");
    g.MainMenu = members.Bool("MainMenu");
    g.LevelSelection = members.Bool("LevelSelection");
    g.CharacterSelection = members.Bool("CharacterSelection");
    g.GarageSelection = members.Bool("GarageSelection");
    g.ModeSelection = members.Bool("ModeSelection");
    problem = members.Problem();
    return g;
}
