/*
 * Sets the agent's speed every frame from the flat distance to the manager's player, leaving
 * height out.
 */
#include "actors/GuideLeash.h"

#include "actors/DestinationFinderManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

#include <cmath>

void GuideLeash::Start() {
    agent_ = Ref<NavMeshAgent>(GetComponent<NavMeshAgent>());
}

float GuideLeash::SpeedFor(float distance) const {
    if (distance >= waitAt) return 0.0f;
    if (distance <= hurryWithin) return hurry;
    // From hurrying next to the mouse down to a stop at the end of the leash.
    float t = (distance - hurryWithin) / (waitAt - hurryWithin);
    // Two straight pieces that meet at pace halfway: with the defaults a distance of 3.625 gives
    // 6.25, 4.75 gives 5 and 5.875 gives 2.5.
    return t < 0.5f ? hurry + (pace - hurry) * (t * 2.0f) : pace * (1.0f - (t - 0.5f) * 2.0f);
}

void GuideLeash::Update() {
    auto* manager = DestinationFinderManager::instance.get();
    if (!agent_ || !manager || !manager->player) return;
    Vector3 a = transform().position(), b = manager->player->transform().position();
    agent_->speed = SpeedFor(std::hypot(a.x - b.x, a.z - b.z));
}
