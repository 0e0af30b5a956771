/*
 * Awake, OnDestroy and the destructor each advance the shared epoch, which makes the next
 * SyncChanged a full pass.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsScene.h"

Rigidbody::~Rigidbody() {
    PhysicsScene::RigidbodiesChanged();
}

void Rigidbody::Awake() {
    PhysicsScene::RigidbodiesChanged();
}

void Rigidbody::OnDestroy() {
    PhysicsScene::RigidbodiesChanged();
}
