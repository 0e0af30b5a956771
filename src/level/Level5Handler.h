// Level 5: counts cheese collected every 3 s; once all are in, the way out opens and the guide shows it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>

class Level5Handler : public Component {
    HM_COMPONENT(Level5Handler)

public:
    static constexpr int Level = 5;

    int32_t CheeseEaten = 0;
    bool check = true;
    Ref<Text> Total;
    Ref<Text> Eaten;
    Ref<GameObject> EndTrigger;

    void AfterCutCam();
    void CheckForCheese();

    static void DeclareOperations(Operations<Level5Handler>& ops);
};
