// One level's record in the gameplay scene: spawn point, texts, objective script object, items, traps and cat
// flags, counter image, cut-scenes and time limit; then what the level's data adds (the cave door, the cat's
// damage).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"

#include <string>
#include <vector>

struct Levels {
    Ref<GameObject> PlayerPos; // its transform is the spawn point
    std::string ObjectiveText;
    std::string InfoText;
    Ref<GameObject> LevelHandler; // carries the level's script (a LevelScript); also the parent of its objects
    std::vector<Ref<GameObject>> Pickables;
    bool HaveMouseTraps = false;
    bool CatEnable = false;
    Ref<::Image> Image;
    Ref<GameObject> StartCutCam;
    Ref<GameObject> EndCutCam;
    float LevelTime = 120.0f;
    bool CaveDoor = false; // the cave door stands in this level
    int CatDamage = 0;     // above 0: the cat's damage per hit, set at bring-up
};
