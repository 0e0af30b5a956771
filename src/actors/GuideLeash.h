// Keeps a guide within sight of the mouse: it walks ahead at its own pace, waits while the mouse is far behind,
// and hurries when the mouse catches up, so a player can follow it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class NavMeshAgent;

class GuideLeash : public Component {
    HM_COMPONENT(GuideLeash)

public:
    float pace = 5.0f;   // agent speed with the mouse close behind
    float hurry = 7.5f;  // agent speed with the mouse right at the guide, still under a walking mouse
    float waitAt = 7.0f; // the guide stops while the mouse is this far away or more
    float hurryWithin = 2.5f;

    void Start() override;
    void Update() override;

    // The speed for a mouse `distance` away.
    float SpeedFor(float distance) const;

private:
    Ref<NavMeshAgent> agent_;
};
