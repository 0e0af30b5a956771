#include "actors/EnemyGetsAttack.h"

#include "actors/EnemyController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void EnemyGetsAttack::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Enemy")) return;
    if (auto* enemy = other.gameObject().GetComponent<EnemyController>()) enemy->GetDamage(HitDamage);
}
