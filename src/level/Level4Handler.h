// Level 4: watches the scorpion every frame; 3 s after it is down the level closes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Level4Handler : public Component {
    HM_COMPONENT(Level4Handler)

public:
    Ref<GameObject> Enemy; // carries the EnemyController
    bool chk = true;

    void AfterCutCam() {}
    void Update() override;
    void End();

    static void DeclareOperations(Operations<Level4Handler>& ops);
};
