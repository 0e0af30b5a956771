// On the mouse's hit volume: an enemy volume it meets takes 25.
#pragma once

#include "platform/core/Component.h"

class EnemyGetsAttack : public Component {
    HM_COMPONENT(EnemyGetsAttack)

public:
    static constexpr float HitDamage = 25.0f;

    void OnTriggerEnter(Collider& other) override;
};
