// Level 4: watches the scorpion every frame; 3 s after it is down the level closes.
#pragma once

#include "level/LevelScript.h"
#include "platform/core/Object.h"

class Level4Handler : public LevelScript {
    HM_COMPONENT(Level4Handler)

public:
    Level4Handler() : LevelScript(4) {}

    Ref<GameObject> Enemy; // carries the EnemyController
    bool chk = true;

    void AfterCutCam() {}
    void Update() override;
    void End();

    void WireLevel(LevelWiring& wiring) override;

    static void DeclareOperations(Operations<Level4Handler>& ops);
};
