// Level 5: counts cheese collected every 3 s; once all are in, the way out opens and the guide shows it.
#pragma once

#include "level/LevelScript.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>

class Level5Handler : public LevelScript {
    HM_COMPONENT(Level5Handler)

public:
    Level5Handler() : LevelScript(5) {}

    int32_t CheeseEaten = 0;
    bool check = true;
    Ref<Text> Total;
    Ref<Text> Eaten;
    Ref<GameObject> EndTrigger;

    void AfterCutCam();
    void CheckForCheese();

    void WireLevel(LevelWiring& wiring) override;

    static void DeclareOperations(Operations<Level5Handler>& ops);
};
