// Level 7: counts sticks collected every 3 s; once all are in, the match box appears at home to be burnt.
#pragma once

#include "level/LevelScript.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>

class Level7Handler : public LevelScript {
    HM_COMPONENT(Level7Handler)

public:
    Level7Handler() : LevelScript(7) {}

    int32_t SticksPicked = 0;
    bool check = true;
    Ref<Text> Total;
    Ref<Text> Picked;
    Ref<GameObject> MatchBox;

    void AfterCutCam();
    void CheckForSticks();

    void WireLevel(LevelWiring& wiring) override;

    static void DeclareOperations(Operations<Level7Handler>& ops);
};
