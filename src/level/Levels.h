// One level's record in the gameplay scene: spawn point, texts, objective script object, items, traps and cat
// flags, counter image, cut-scenes and time limit.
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
    Ref<GameObject> LevelHandler; // carries "Level<N>Handler"; also the parent of the level's own objects
    std::vector<Ref<GameObject>> Pickables;
    bool HaveMouseTraps = false;
    bool CatEnable = false;
    Ref<::Image> Image;
    Ref<GameObject> StartCutCam;
    Ref<GameObject> EndCutCam;
    float LevelTime = 120.0f;
};
