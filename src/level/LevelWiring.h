// What the gameplay scene's builder hands a level's objective script: the things it built for that level from
// the level's placements, and the few scene pieces a script may ask it to build.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>
#include <utility>

class GameObject;

// The tutorial's hints (a pointer at the joystick, the look-around pad) and the habitat, its marker switched off.
struct TutorialHintViews {
    Ref<::Image> JoystickPointer;
    Ref<::Image> TrackPadImg;
    Ref<GameObject> Habitat;
};

struct LevelWiring {
    int level = 0;                  // the record's place in the level list: the level's number
    GameObject* home = nullptr;     // the home trigger of a "Home" placement (closed unless placed open)
    GameObject* burnable = nullptr; // the thing of a placement to burn ("burn": true), inactive until shown
    GameObject* enemy = nullptr;    // the level's own enemy, else the cat when the level has it

    // The item counter's labels beside the level's counter icon: (progress, total); empty without an icon.
    std::function<std::pair<Ref<Text>, Ref<Text>>(const char* progressName)> CounterLabels;
    std::function<TutorialHintViews()> TutorialHints;
};
