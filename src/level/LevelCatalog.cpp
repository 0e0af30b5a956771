/*
 * Turns the JSON level file into level records, tolerating damage piece by piece. Load reads the
 * text and Parse finds the "levels" array, then ReadLevel fills one record per element with the
 * help of the small readers above it. Each reader leaves defaults in place for what it cannot use,
 * and problems travel up as text instead of exceptions. A record's index is its level number, so a
 * damaged record still takes up its place.
 */
#include "level/LevelCatalog.h"

#include "platform/core/Application.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
using nlohmann::json;

// A number that a float holds: 1e39 would read as infinity and poison the clock, the camera or physics.
bool ReadFloat(const json& j, float& out) {
    // `out` is written only on success, so callers that ignore the result keep their default.
    if (!j.is_number()) return false;
    float v = j.get<float>();
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ReadVec3(const json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    // Filled apart from `out`, so [1, 2, "x"] fails on its third element without leaving a
    // half-changed vector.
    Vector3 v;
    for (glm::length_t i = 0; i < 3; ++i)
        if (!ReadFloat(j[static_cast<size_t>(i)], v[i])) return false;
    out = v;
    return true;
}

// Gives no cut-scene for a non-object or a bad duration, but a bad key is only dropped and the
// rest of the cut-scene is kept.
std::optional<CutSceneData> ReadCut(const json& j, std::string& problem) {
    if (!j.is_object()) return std::nullopt;
    CutSceneData cut;
    if (auto d = j.find("duration"); d != j.end()) ReadFloat(*d, cut.duration);
    // A missing or non-numeric duration is still 0 at this point, so it is rejected here too.
    if (!(cut.duration > 0.0f)) {
        problem = "cut-scene without a positive duration";
        return std::nullopt;
    }
    if (auto keys = j.find("keys"); keys != j.end() && keys->is_array()) {
        for (const auto& k : *keys) {
            CameraKeyframe key;
            // The order of tests matters: indexing a const JSON object with an absent key is
            // undefined, so contains() must come before each lookup.
            if (!k.is_object() || !k.contains("t") || !ReadFloat(k["t"], key.time) || !k.contains("pos") ||
                !ReadVec3(k["pos"], key.position)) {
                problem = "cut-scene key without time and position";
                continue;
            }
            if (k.contains("euler")) ReadVec3(k["euler"], key.euler);
            cut.keyframes.push_back(key);
        }
    }
    if (auto around = j.find("around"); around != j.end()) {
        if (around->is_string() && around->get<std::string>() == "mouse") {
            cut.aroundMouse = true;
        } else {
            problem = "cut-scene \"around\" is not \"mouse\"";
        }
    }
    // Keys may stand in any order in the file: times 2, 0, 1 become 0, 1, 2. Keys with equal times
    // may end up in either order.
    std::sort(cut.keyframes.begin(), cut.keyframes.end(),
              [](const CameraKeyframe& a, const CameraKeyframe& b) { return a.time < b.time; });
    return cut;
}

// Reads each field on its own, so one bad field does not cost the others. `problem` holds a single
// message, and a later one replaces an earlier one.
LevelRecordData ReadLevel(const json& j, std::string& problem) {
    LevelRecordData r;
    if (!j.is_object()) {
        problem = "record is not an object";
        return r;
    }
    auto str = [&](const char* key, std::string& out) {
        // A missing key or a value of another type leaves the record's default without a message.
        if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
    };
    auto boolean = [&](const char* key, bool& out) {
        if (auto it = j.find(key); it != j.end() && it->is_boolean()) out = it->get<bool>();
    };
    if (auto it = j.find("handler"); it != j.end() && !it->is_string()) problem = "handler is not a type name";
    str("handler", r.handler);
    str("objective", r.ObjectiveText);
    str("info", r.InfoText);
    str("counter", r.counterSprite);
    boolean("traps", r.HaveMouseTraps);
    boolean("cat", r.CatEnable);
    boolean("caveDoor", r.caveDoor);
    if (auto it = j.find("catDamage"); it != j.end()) {
        // The range is tested in 64 bits before narrowing to int. 1000000 is accepted; 1000001 and
        // 2.5 are refused and leave 0, which means the cat's own tuning applies.
        if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() <= 1000000)
            r.catDamage = it->get<int>();
        else
            problem = "catDamage is not a whole number from 0 to 1000000";
    }
    if (auto it = j.find("time"); it != j.end() && it->is_number() && !ReadFloat(*it, r.LevelTime))
        problem = "time out of range";
    if (auto it = j.find("spawn"); it != j.end() && it->is_object()) {
        if (it->contains("position") && !ReadVec3((*it)["position"], r.spawnPosition)) problem = "bad spawn position";
        if (it->contains("yaw") && (*it)["yaw"].is_number() && !ReadFloat((*it)["yaw"], r.spawnYaw))
            problem = "spawn yaw out of range";
    }
    if (auto it = j.find("startCut"); it != j.end()) r.startCut = ReadCut(*it, problem);
    if (auto it = j.find("endCut"); it != j.end()) r.endCut = ReadCut(*it, problem);
    if (auto it = j.find("items"); it != j.end() && it->is_array()) {
        for (const auto& item : *it) {
            LevelItemPlacement p;
            if (!item.is_object() || !item.contains("kind") || !item["kind"].is_string() || !item.contains("pos") ||
                !ReadVec3(item["pos"], p.position)) {
                problem = "item without kind and position";
                // Only this item is dropped, so the level keeps its other placements.
                continue;
            }
            p.kind = item["kind"].get<std::string>();
            if (auto o = item.find("open"); o != item.end() && o->is_boolean()) p.open = o->get<bool>();
            if (auto b = item.find("burn"); b != item.end() && b->is_boolean()) p.burn = b->get<bool>();
            r.items.push_back(p);
        }
    }
    return r;
}
} // namespace

std::vector<LevelRecordData> LevelCatalog::Parse(std::string_view text, std::string* error) {
    std::vector<LevelRecordData> out;
    std::string problems;
    auto note = [&](const std::string& p) {
        if (!problems.empty()) problems += "; ";
        problems += p;
    };
    // With false as the third argument, bad JSON gives a discarded value instead of an exception.
    json doc = json::parse(text, nullptr, false);
    const json* list = nullptr;
    if (doc.is_discarded()) {
        note("not valid JSON");
    } else if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        note("no \"levels\" array");
    } else {
        list = &doc["levels"];
        if (list->empty()) note("no levels");
    }
    if (list) {
        // Sized up front so that record i always lands at index i: if record 1 of 3 is damaged,
        // record 2 is still level 2.
        out.resize(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            std::string problem;
            out[i] = ReadLevel((*list)[i], problem);
            if (!problem.empty()) note("level " + std::to_string(i) + ": " + problem);
        }
    }
    // Written on success too, so an old message in the caller's string is cleared.
    if (error) *error = problems;
    return out;
}

std::vector<LevelRecordData> LevelCatalog::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // Collected locally, since the path is put in front only when there is something to report.
    std::string problems;
    auto levels = Parse(ss.str(), &problems);
    if (error) *error = problems.empty() ? "" : path + ": " + problems;
    return levels;
}

std::string LevelCatalog::DefaultPath() {
    std::filesystem::path base = Application::assetPath();
    std::filesystem::path file = base / "levels" / "levels.json";
#ifdef HM_SOURCE_ASSET_DIR
    // Tests and tools run from the build folder, where the relative asset folder does not exist.
    if (!std::filesystem::exists(file)) file = std::filesystem::path(HM_SOURCE_ASSET_DIR) / "levels" / "levels.json";
#endif
    return file.string();
}

// Reads and parses the whole file on each call, and gives 0 when it cannot be read. Damaged
// records count as well.
int LevelCatalog::Count() {
    return static_cast<int>(Load(DefaultPath()).size());
}
