// On the mouse's hit volume: an enemy volume it meets takes 25, once per enemy each time the volume comes on,
// however many of the volume's boxes meet however many of the enemy's parts (its body, its strike volume).
#pragma once

#include "platform/core/Component.h"

#include <vector>

class EnemyController;

class EnemyGetsAttack : public Component {
    HM_COMPONENT(EnemyGetsAttack)

public:
    static constexpr float HitDamage = 25.0f;

    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;

private:
    std::vector<const EnemyController*> hitThisSwing_;
};
