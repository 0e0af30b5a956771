// Level 3: counts sticks collected every 3 s; once all are in, the way out opens and the guide shows it.
#pragma once

#include "level/LevelScript.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>

class Level3Handler : public LevelScript {
    HM_COMPONENT(Level3Handler)

public:
    Level3Handler() : LevelScript(3) {}

    int32_t SticksPicked = 0;
    bool check = true;
    Ref<Text> Total;
    Ref<Text> Picked;
    Ref<GameObject> EndTrigger;

    void AfterCutCam();
    void CheckForSticks();

    void WireLevel(LevelWiring& wiring) override;

    static void DeclareOperations(Operations<Level3Handler>& ops);
};
