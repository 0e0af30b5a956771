// Level 9: watches the cat every frame; once it is down it is removed and the level closes at once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Level9Handler : public Component {
    HM_COMPONENT(Level9Handler)

public:
    Ref<GameObject> Enemy; // carries the EnemyController
    bool chk = true;

    void AfterCutCam() {}
    void Update() override;
    void End();

    static void DeclareOperations(Operations<Level9Handler>& ops);
};
