// Gate of UI input: while no EventSystem is active and enabled, no UI element receives taps or drags.
#pragma once

#include "platform/core/Component.h"

class EventSystem : public Component {
    HM_COMPONENT(EventSystem)
    // The first active, enabled EventSystem, or nullptr.
    static EventSystem* current();

    void OnEnable() override;
    void OnDisable() override;
};
