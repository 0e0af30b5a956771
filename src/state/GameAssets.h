// The game's shared data assets, one of each for the whole run, handed by the scene builders to the
// components that hold them (as the editor would).
#pragma once

#include "state/GA.h"
#include "state/GameData.h"

#include <functional>

class GameAssets {
public:
    static GameData& gameData();
    static GA& ga();
    // The one asset of a type that a higher layer defines (the monetization data), made on first use.
    template <class T> static T& asset() {
        static T& one = Keep<T>();
        return one;
    }

    // Puts the records in the state snapshot under "GameData" and "GA".
    static void RegisterSnapshots();
    // Back to the authored values, every asset made so far (tests; a fresh process starts there anyway).
    static void ResetToAuthored();

private:
    template <class T> static T& Keep() {
        static T value;
        AddReset([] { value = T{}; });
        return value;
    }
    static void AddReset(std::function<void()> reset);
};
