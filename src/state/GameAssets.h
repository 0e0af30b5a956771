// The game's shared data assets, one of each for the whole run, handed by the scene builders to the
// components that hold them (as the editor would).
#pragma once

#include "state/GA.h"
#include "state/GameData.h"

struct MonetizationData;

class GameAssets {
public:
    static GameData& gameData();
    static GA& ga();
    static MonetizationData& monetizationData();

    // Puts the records in the state snapshot under "GameData", "GA" and "MonetizationData".
    static void RegisterSnapshots();
    // Back to the authored values (tests; a fresh process starts there anyway).
    static void ResetToAuthored();
};
