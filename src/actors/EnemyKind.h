// One kind of enemy as the game reads it: its names, how dangerous it is, its animation and sounds, and the body
// the scene builds for it. Everything that differs by kind reads this record (through EnemyKinds).
#pragma once

#include "actors/EnemyController.h"
#include "platform/core/Math.h"
#include "sound/AudioClipsSource.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class GameObject;

struct EnemyTuning {
    float walkSpeed = 0.0f;
    float runSpeed = 0.0f;
    float acceleration = 0.0f; // of the navigation agent
    int32_t damage = 0;
    float health = 0.0f;
};

// The navigation agent that moves it: its size on the mesh and how fast it turns.
struct EnemyAgentShape {
    float radius = 0.5f;
    float height = 1.0f;
    float angularSpeed = 360.0f;
};

// Its clips in the clip registry, by the controller's sound names.
struct EnemySounds {
    AudioClipPtr AudioClipsSource::*Attack = nullptr;
    AudioClipPtr AudioClipsSource::*GetDamage = nullptr;
    AudioClipPtr AudioClipsSource::*Death = nullptr;
};

// Where the scene puts an enemy: under `parent` (a level's objects, or the scene root when null), standing at
// `at`, walking `patrol` when the scene gives one. `asleep`: built inactive, for the scene to wake.
struct EnemyPlace {
    GameObject* parent = nullptr;
    Vector3 at{0.0f};
    std::vector<Vector3> patrol;
    bool asleep = false;
};

struct EnemyKind {
    EnemyType type = EnemyType::Scorpion;
    // As level records name it ("kind"), as its object is named and as the snapshot's "Enemy.type" reads.
    std::string name;
    // Over its health bar while it is fought.
    std::string hudLabel;
    EnemyTuning tuning;
    EnemyAgentShape agent;
    EnemySounds sounds;
    // Its animator's clips, each entered by the trigger of its name. Without "Dead" it dies standing.
    std::vector<std::string> animations;
    // Shut in the cave until its door opens: guidance leads to the door first.
    bool livesInCave = false;
    // Builds what it is made of on `enemy` (named and tagged already): placing it, its model, its body and
    // hit volumes (the hit volume is its one trigger box, disabled) and its rigid body. Gives its patrol points.
    std::vector<Vector3> (*body)(GameObject& enemy, const EnemyPlace& place) = nullptr;

    bool HasAnimation(const std::string& clip) const {
        return std::find(animations.begin(), animations.end(), clip) != animations.end();
    }
};
