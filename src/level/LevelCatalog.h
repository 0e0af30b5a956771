// The ten level records as authored data (assets/levels/levels.json): texts, spawn points, flags, counter
// icons, cut-scene camera flights, time limits and the item placements the level content builder uses.
#pragma once

#include "platform/anim/PlayableDirector.h"
#include "platform/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CutSceneData {
    float duration = 0.0f;
    std::vector<CameraKeyframe> keyframes;
    // "around": "mouse": the keys' x and z are offsets from where the mouse and what it won stand when the
    // cut-scene starts (their middle); y stays a height above the ground.
    bool aroundMouse = false;
};

struct LevelItemPlacement {
    std::string kind; // "Banana", "Apple", "Stick", "Cheese", "MatchBox", "Berry", "Knife", "Home", ...
    Vector3 position{0.0f};
};

struct LevelRecordData {
    std::string ObjectiveText;
    std::string InfoText;
    float LevelTime = 120.0f;
    bool HaveMouseTraps = false;
    bool CatEnable = false;
    Vector3 spawnPosition{0.0f};
    float spawnYaw = 0.0f;
    std::string counterSprite; // empty: the level shows no counter
    std::optional<CutSceneData> startCut;
    std::optional<CutSceneData> endCut;
    std::vector<LevelItemPlacement> items;
};

class LevelCatalog {
public:
    static constexpr int LevelCount = 10;

    // Always ten records. A missing or damaged file, or a damaged record, gives default records for what
    // could not be read, and `error` says what was wrong (empty when all was read).
    static std::vector<LevelRecordData> Parse(std::string_view text, std::string* error = nullptr);
    static std::vector<LevelRecordData> Load(const std::string& path, std::string* error = nullptr);
    // assets/levels/levels.json under the asset folder.
    static std::string DefaultPath();
};
