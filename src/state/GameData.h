// The player's progress record: one shared asset, loaded from and saved to the preference store as JSON.
#pragma once

#include <cstdint>
#include <vector>

struct GameData {
    int32_t LevelCompleted = 0;
    int32_t Coins = 0;
    int32_t TotalScores = 0;
    std::vector<bool> CharacterUnlocked{true, false, false};
    bool RemoveAds = false;
    bool FirstTime = true;
};
