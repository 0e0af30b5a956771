// Level 1: counts bananas collected every 3 s; once all are in, the level closes 6 s later.
#pragma once

#include "level/LevelScript.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>

class Level1Handler : public LevelScript {
    HM_COMPONENT(Level1Handler)

public:
    Level1Handler() : LevelScript(1) {}

    int32_t BananaEaten = 0;
    bool check = true;
    Ref<Text> Total;
    Ref<Text> Eaten;

    void AfterCutCam();
    void CheckForBananas();
    void End();

    void WireLevel(LevelWiring& wiring) override;

    static void DeclareOperations(Operations<Level1Handler>& ops);
};
