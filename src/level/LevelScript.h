// The common base of the levels' objective scripts (Level0Handler ...): a level record names its script's type,
// the gameplay scene's builder makes it by that name on the level's object and lets it take what it needs.
#pragma once

#include "level/LevelWiring.h"
#include "platform/core/Component.h"

class LevelScript : public Component {
public:
    // `level`: the level the script was written for; the scene's builder sets the record's place instead.
    explicit LevelScript(int level = -1) : Level(level) {}

    // The level this script runs, whose record it reads (its items, its counter icon).
    int Level = -1;

    // Called once while the scene is built, after the level's own objects exist.
    virtual void WireLevel(LevelWiring& wiring) = 0;
};
