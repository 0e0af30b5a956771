/*
 * Copies the manager's target once at start, then sends the agent its position again every frame,
 * so a target that moves is still followed.
 */
#include "actors/DestinationFinder.h"

#include "actors/DestinationFinderManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

void DestinationFinder::Start() {
    agent = Ref<NavMeshAgent>(GetComponent<NavMeshAgent>());
    if (auto* mgr = DestinationFinderManager::instance.get()) target = mgr->currentTarget;
    (void)canDestroy;
    (void)counter;
}

void DestinationFinder::Update() {
    if (!agent || !agent->isOnNavMesh()) {
        Destroy(gameObject());
        return;
    }
    // Giving the agent its own position is how it is made to stand, here and within StopDistance
    // of the target.
    if (!target) {
        agent->SetDestination(transform().position());
        return;
    }
    agent->SetDestination(target->transform().position());
    if (Vec3::Distance(transform().position(), target->transform().position()) < StopDistance)
        agent->SetDestination(transform().position());
}
