#include "scenes/EnemyTuning.h"

#include "platform/nav/NavMeshAgent.h"

namespace {
// An unarmed mouse standing by the scorpion is dead after four strikes (12 s); the mouse's swings (25 each, at
// most one every 0.4 s) need ten hits, 4 s, to kill it. The cat strikes harder, except on the last level,
// whose bring-up sets 10, and takes sixteen hits.
constexpr EnemyTuning kScorpion{2.0f, 10.5f, 0.0f, 25, 250.0f};
constexpr EnemyTuning kCat{3.0f, 11.0f, 0.0f, 25, 400.0f};
} // namespace

const EnemyTuning& TuningFor(EnemyType type) {
    return type == EnemyType::Cat ? kCat : kScorpion;
}

void ApplyTuning(EnemyController& enemy, NavMeshAgent& agent, EnemyType type) {
    const EnemyTuning& t = TuningFor(type);
    enemy.enemyType = type;
    enemy.walkSpeed = t.walkSpeed;
    enemy.runSpeed = t.runSpeed;
    enemy.Damage = t.damage;
    enemy.Health = t.health;
    agent.acceleration = t.acceleration;
}
