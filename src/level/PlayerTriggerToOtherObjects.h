// On the player mouse: sorts what it touches by tag and layer. Food, items and burnables offer an action button;
// traps, the cave door and the way home act at once.
#pragma once

#include "platform/core/Component.h"

class PlayerTriggerToOtherObjects : public Component {
    HM_COMPONENT(PlayerTriggerToOtherObjects)

public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};
