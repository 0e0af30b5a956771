// Level 6: counts the match box collected every 3 s; once all are in, the way out opens and the guide shows it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>

class Level6Handler : public Component {
    HM_COMPONENT(Level6Handler)

public:
    static constexpr int Level = 6;

    int32_t MatchBoxPicked = 0;
    bool check = true;
    Ref<GameObject> EndTrigger;

    void AfterCutCam();
    void CheckForMatchBox();

    static void DeclareOperations(Operations<Level6Handler>& ops);
};
