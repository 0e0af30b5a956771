// On a closing cut-scene: when it starts, its camera flight is laid round where the mouse ended and what it won
// (the keys are offsets from their middle), and a stand-in mouse takes the hidden player's place in the picture.
#pragma once

#include "platform/anim/PlayableDirector.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class ClosingShot : public Component {
    HM_COMPONENT(ClosingShot)

public:
    std::vector<CameraKeyframe> offsets;   // x and z from the subjects' middle, y a height
    std::vector<Ref<GameObject>> subjects; // besides the mouse: what it won (the home, the enemy ...)
    Ref<GameObject> StandIn;               // dressed and placed like the player

    void OnEnable() override;

    // Where the flight is laid: the middle of the mouse and the active subjects, on the ground plane.
    Vector3 Centre() const;
};
