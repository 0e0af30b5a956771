// The level data file (the level records as JSON).
// Invariant: there is one record per element of the "levels" array, and none for text that is not JSON or has
// no such array; no problem is reported only for a JSON object with a "levels" array of at least one. Every
// number read is finite, every cut-scene has a positive duration and its keys in time order. The records
// written back as a file read as the same records, with no problem.
#include "FuzzCheck.h"

#include "level/LevelCatalog.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Widening a float to double is exact and the dump keeps enough digits to restore it, so a reader
// that narrows back gets the same float and exact comparison is fair.
nlohmann::json Vec(const Vector3& v) {
    return {double(v.x), double(v.y), double(v.z)};
}

nlohmann::json Cut(const CutSceneData& c) {
    // Starting from an explicit array makes a cut-scene without keyframes write as [] instead of
    // null.
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& k : c.keyframes)
        keys.push_back({{"t", double(k.time)}, {"pos", Vec(k.position)}, {"euler", Vec(k.euler)}});
    return {{"duration", double(c.duration)}, {"keys", keys}};
}

std::string Write(const std::vector<LevelRecordData>& records) {
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& r : records) {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& i : r.items)
            items.push_back({{"kind", i.kind}, {"pos", Vec(i.position)}, {"open", i.open}, {"burn", i.burn}});
        nlohmann::json j = {{"handler", r.handler},
                            {"objective", r.ObjectiveText},
                            {"info", r.InfoText},
                            {"time", double(r.LevelTime)},
                            {"traps", r.HaveMouseTraps},
                            {"cat", r.CatEnable},
                            {"caveDoor", r.caveDoor},
                            {"catDamage", r.catDamage},
                            {"spawn", {{"position", Vec(r.spawnPosition)}, {"yaw", double(r.spawnYaw)}}},
                            {"counter", r.counterSprite},
                            {"items", items}};
        if (r.startCut) j["startCut"] = Cut(*r.startCut);
        if (r.endCut) j["endCut"] = Cut(*r.endCut);
        levels.push_back(j);
    }
    return nlohmann::json{{"levels", levels}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void CheckCut(const std::optional<CutSceneData>& c) {
    if (!c) return;
    // The finite test is needed beside the comparison because infinity is also greater than zero.
    FUZZ_CHECK(std::isfinite(c->duration) && c->duration > 0.0f, std::to_string(c->duration));
    for (size_t i = 0; i < c->keyframes.size(); ++i) {
        const auto& k = c->keyframes[i];
        FUZZ_CHECK(std::isfinite(k.time) && Finite(k.position) && Finite(k.euler), "key " + std::to_string(i));
        // Equal times pass: 0, 1, 1 is in order, while 0, 2, 1 fails at key 2.
        if (i > 0) FUZZ_CHECK(c->keyframes[i - 1].time <= k.time, "key " + std::to_string(i));
    }
}

bool SameVec(const Vector3& a, const Vector3& b) {
    // Exact equality on purpose: 0 and -0 match, but a NaN differs even from itself and so counts
    // as a change.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameCut(const std::optional<CutSceneData>& a, const std::optional<CutSceneData>& b) {
    if (a.has_value() != b.has_value()) return false;
    // Both sides agree on presence by now, so testing one is enough before both are dereferenced.
    if (!a) return true;
    if (a->duration != b->duration || a->keyframes.size() != b->keyframes.size()) return false;
    for (size_t i = 0; i < a->keyframes.size(); ++i) {
        const auto& x = a->keyframes[i];
        const auto& y = b->keyframes[i];
        if (x.time != y.time || !SameVec(x.position, y.position) || !SameVec(x.euler, y.euler)) return false;
    }
    return true;
}

bool Same(const LevelRecordData& a, const LevelRecordData& b) {
    if (a.handler != b.handler || a.caveDoor != b.caveDoor || a.catDamage != b.catDamage ||
        a.ObjectiveText != b.ObjectiveText || a.InfoText != b.InfoText || a.LevelTime != b.LevelTime ||
        a.HaveMouseTraps != b.HaveMouseTraps || a.CatEnable != b.CatEnable ||
        !SameVec(a.spawnPosition, b.spawnPosition) || a.spawnYaw != b.spawnYaw || a.counterSprite != b.counterSprite ||
        !SameCut(a.startCut, b.startCut) || !SameCut(a.endCut, b.endCut) || a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (a.items[i].kind != b.items[i].kind || !SameVec(a.items[i].position, b.items[i].position) ||
            a.items[i].open != b.items[i].open || a.items[i].burn != b.items[i].burn)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem = "unset";
    auto records = LevelCatalog::Parse(text, &problem);

    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const bool listed = !doc.is_discarded() && doc.is_object() && doc.contains("levels") && doc["levels"].is_array();
    FUZZ_CHECK(records.size() == (listed ? doc["levels"].size() : 0u), std::to_string(records.size()));
    if (problem.empty()) FUZZ_CHECK(listed && !records.empty(), text);
    if (doc.is_discarded()) FUZZ_CHECK(!problem.empty(), text);
    for (const auto& r : records) {
        FUZZ_CHECK(std::isfinite(r.LevelTime) && std::isfinite(r.spawnYaw) && Finite(r.spawnPosition), problem);
        for (const auto& i : r.items) FUZZ_CHECK(Finite(i.position), i.kind);
        CheckCut(r.startCut);
        CheckCut(r.endCut);
    }

    // No records write an empty list, which is itself a problem to report.
    if (records.empty()) return 0;
    const std::string written = Write(records);
    std::string again = "unset";
    auto reread = LevelCatalog::Parse(written, &again);
    FUZZ_CHECK(again.empty(), again);
    FUZZ_CHECK(reread.size() == records.size(), std::to_string(reread.size()));
    // Invalid UTF-8 is replaced when written, so only valid texts must come back unchanged.
    if (!doc.is_discarded())
        for (size_t i = 0; i < records.size(); ++i)
            FUZZ_CHECK(Same(records[i], reread[i]), "level " + std::to_string(i));
    return 0;
}
