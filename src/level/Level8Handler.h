// Level 8: counts berries collected every 3 s; once all are in, the level closes 6 s later.
#pragma once

#include "level/LevelScript.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>

class Level8Handler : public LevelScript {
    HM_COMPONENT(Level8Handler)

public:
    Level8Handler() : LevelScript(8) {}

    int32_t BerriesEaten = 0;
    bool check = true;
    Ref<Text> Total;
    Ref<Text> Eaten;

    void AfterCutCam();
    void CheckForBerries();
    void End();

    void WireLevel(LevelWiring& wiring) override;

    static void DeclareOperations(Operations<Level8Handler>& ops);
};
