// Level 9: watches the cat every frame; once it is down it is removed and the level closes at once.
#pragma once

#include "level/LevelScript.h"
#include "platform/core/Object.h"

class Level9Handler : public LevelScript {
    HM_COMPONENT(Level9Handler)

public:
    Level9Handler() : LevelScript(9) {}

    Ref<GameObject> Enemy; // carries the EnemyController
    bool chk = true;

    void AfterCutCam() {}
    void Update() override;
    void End();

    void WireLevel(LevelWiring& wiring) override;

    static void DeclareOperations(Operations<Level9Handler>& ops);
};
