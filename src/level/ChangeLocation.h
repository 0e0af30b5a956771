// A door trigger: moves the player to NewLocation and switches the background music between inside and
// outside by the trigger's own tag ("Inside": a door leading out; "Outside": a door leading in).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ChangeLocation : public Component {
    HM_COMPONENT(ChangeLocation)

public:
    Ref<GameObject> NewLocation; // its transform is where the player is put

    void OnTriggerEnter(Collider& other) override;
};
