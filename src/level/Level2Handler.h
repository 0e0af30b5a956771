// Level 2: counts apples collected every 3 s; once all are in, the way out opens and the guide shows it.
#pragma once

#include "level/LevelScript.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>

class Level2Handler : public LevelScript {
    HM_COMPONENT(Level2Handler)

public:
    Level2Handler() : LevelScript(2) {}

    int32_t ApplesPicked = 0;
    bool check = true;
    Ref<Text> Total;
    Ref<Text> Picked;
    Ref<GameObject> EndTrigger;

    void AfterCutCam();
    void CheckForApples();

    void WireLevel(LevelWiring& wiring) override;

    static void DeclareOperations(Operations<Level2Handler>& ops);
};
