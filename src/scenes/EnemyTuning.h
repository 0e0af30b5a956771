// How dangerous the scene makes its enemies: chase speed and pick-up, strike damage and health, per kind.
#pragma once

#include "actors/EnemyController.h"

#include <cstdint>

class NavMeshAgent;

struct EnemyTuning {
    float walkSpeed = 0.0f;
    float runSpeed = 0.0f;
    float acceleration = 0.0f; // of the navigation agent
    int32_t damage = 0;
    float health = 0.0f;
};

// A chase outruns a walking mouse (8) but not a sprinting one (12), and the enemy gets up to speed at once, so
// a mouse that stops or turns is caught. Health takes more swings than fit before the first strike.
const EnemyTuning& TuningFor(EnemyType type);
// Writes the kind's values on the enemy and its agent.
void ApplyTuning(EnemyController& enemy, NavMeshAgent& agent, EnemyType type);
