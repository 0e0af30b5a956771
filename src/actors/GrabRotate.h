// Turns its object about its own vertical axis with horizontal pointer drags ("Mouse X"), per frame.
#pragma once

#include "platform/core/Component.h"

class GrabRotate : public Component {
    HM_COMPONENT(GrabRotate)

public:
    void Start() override {}
    void Update() override { Grab(); }
    void Grab();

private:
    float RoatationSpeed = 1.0f;
};
