// Level 6: counts the match box collected every 3 s; once all are in, the way out opens and the guide shows it.
#pragma once

#include "level/LevelScript.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>

class Level6Handler : public LevelScript {
    HM_COMPONENT(Level6Handler)

public:
    Level6Handler() : LevelScript(6) {}

    int32_t MatchBoxPicked = 0;
    bool check = true;
    Ref<GameObject> EndTrigger;

    void AfterCutCam();
    void CheckForMatchBox();

    void WireLevel(LevelWiring& wiring) override;

    static void DeclareOperations(Operations<Level6Handler>& ops);
};
