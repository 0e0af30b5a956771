// The enemy at work in the level, for scripts and the trace ("Enemy.health", "Enemy.state", "Enemy.type").
#pragma once

#include <nlohmann/json.hpp>

// The first enemy of the scene: its name, its kind's name, state, health, damage and position; {} when none.
nlohmann::json EnemySnapshot();
