// A mouse trap: touching it snaps its ring shut, and then the mouse loses 100 health. It never disarms.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MouseTrap : public Component {
    HM_COMPONENT(MouseTrap)

public:
    Ref<GameObject> Ring; // the snapping bar

    void CatchMouse();

    static void DeclareOperations(Operations<MouseTrap>& ops);
};
