// The headless state snapshot (scene, time scale, traced objects and every registered record) and the
// comparisons the script's `expect` makes on it.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

struct ExpectResult {
    bool ok = false;
    std::string actual;  // the snapshot's value as JSON text, "missing" when the path is not there
    std::string problem; // why a comparison could not be made (e.g. a number compared with a word)
};

class StateSnapshot {
public:
    // {"scene", "timeScale", "t", "frame", "active": [names], "objects": {name: active}, <records>...}
    static nlohmann::json Take();
    // A dotted path ("GameData.LevelCompleted", "active.0"); keys holding dots are matched whole first.
    static std::optional<nlohmann::json> Lookup(const nlohmann::json& root, const std::string& path);
    // op is == != < <= > >= contains !contains; `expected` is the script's word.
    static ExpectResult Compare(const std::optional<nlohmann::json>& actual, const std::string& op,
                                const std::string& expected);
};
