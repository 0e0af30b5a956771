// Spins its object at a constant rate about its own axes (degrees per second).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Roataion : public Component {
    HM_COMPONENT(Roataion)

public:
    Vector3 Rotation{0.0f};

    void Update() override;
};
