#include "actors/EnemyGetsAttack.h"

#include "actors/EnemyController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

#include <algorithm>

void EnemyGetsAttack::OnEnable() {
    // The volume comes on once per swing.
    hitThisSwing_.clear();
}

void EnemyGetsAttack::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Enemy")) return;
    // A part of an enemy's body may sit on a child of the object that carries its controller.
    EnemyController* enemy = nullptr;
    for (GameObject* go = &other.gameObject(); go && !enemy; go = go->parent())
        enemy = go->GetComponent<EnemyController>();
    if (!enemy) return;
    if (std::find(hitThisSwing_.begin(), hitThisSwing_.end(), enemy) != hitThisSwing_.end()) return;
    hitThisSwing_.push_back(enemy);
    enemy->GetDamage(HitDamage);
}
