// A food copy held by the mouse: eating it takes one bite (child) a second, then the copy hides whole again and
// the gameplay UI takes input again.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <cstdint>

class FruitBehaviours : public Component {
    HM_COMPONENT(FruitBehaviours)

public:
    int32_t childcount = 0;

    // Starts the bite sequence.
    void Eat();
    // The last bite is gone: hide the copy, make it whole, give UI input back.
    void EndEatProcess();

    // Cut short (the mouse hidden, the scene torn down): the copy is made whole and UI input comes back.
    void OnDisable() override;

    bool eating() const { return eating_; }

    static void DeclareOperations(Operations<FruitBehaviours>& ops);

private:
    Routine EatRoutine();
    void RestoreBites();
    static void ReopenUiInput();
    bool eating_ = false;
};
