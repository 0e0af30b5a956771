/*
 * Answers ray casts by bringing changed colliders into the collision world first, then turning the
 * world's hit, which names its collider by id, back into a Collider. The shorter overloads forward
 * to the first one.
 */
#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask) {
    PhysicsScene& ps = PhysicsScene::Get();
    ps.SyncChanged();
    CollisionWorld::Hit h;
    if (!ps.world().Raycast(origin, direction, maxDistance, layerMask, false, h)) return false;
    Collider* c = ps.Find(h.userId);
    // `hit` is written only after the collider is found, so a cast that returns false leaves the
    // caller's old values in it.
    if (!c) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = Ref<Collider>(c);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    return Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, hit, layerMask);
}

void Physics::SyncTransforms() {
    PhysicsScene::Get().SyncChanged();
}

// Counts without syncing first, so a pending change shows up only after SyncTransforms, a query or
// a step.
int Physics::bodyCount() {
    return PhysicsScene::Get().world().bodyCount();
}
