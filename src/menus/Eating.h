// The character-selection showcase's eating flag: set when the shown mouse touches food tagged "Items".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Collider;

class Eating : public Component {
    HM_COMPONENT(Eating)

public:
    static inline Ref<Eating> Instance;

    bool EatingMouse = false;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
};
