// The level records as authored data (assets/levels/levels.json): one record per level, in level order, with the
// type name of its objective script, texts, spawn points, flags, counter icons, cut-scene camera flights, time
// limits and the item placements the level content builder uses. The game has as many levels as the file has
// records.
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
    bool open = false; // "open": a home trigger live from the start (else it opens when the goal is met)
    bool burn = false; // "burn": the thing to burn at the end, hidden until the script shows it
};

struct LevelRecordData {
    std::string handler; // the objective script's component type name ("Level3Handler")
    std::string ObjectiveText;
    std::string InfoText;
    float LevelTime = 120.0f;
    bool HaveMouseTraps = false;
    bool CatEnable = false;
    bool caveDoor = false; // the cave door stands in this level
    int catDamage = 0;     // above 0: the cat's damage per hit in this level (else its tuning's)
    Vector3 spawnPosition{0.0f};
    float spawnYaw = 0.0f;
    std::string counterSprite; // empty: the level shows no counter
    std::optional<CutSceneData> startCut;
    std::optional<CutSceneData> endCut;
    std::vector<LevelItemPlacement> items;
};

class LevelCatalog {
public:
    // One record per element of the "levels" array. A missing or damaged file gives no records; a damaged
    // record gives a default record in its place. `error` says what was wrong (empty when all was read).
    static std::vector<LevelRecordData> Parse(std::string_view text, std::string* error = nullptr);
    static std::vector<LevelRecordData> Load(const std::string& path, std::string* error = nullptr);
    // assets/levels/levels.json under the asset folder.
    static std::string DefaultPath();
    // The number of levels: the records of the file at DefaultPath().
    static int Count();
};
