// Engine-internal: the colliders of the loaded scenes in one collision world, kept in step with their objects,
// and the trigger enter/exit events raised in the Physics phase of each frame.
#pragma once

#include "platform/core/EngineContext.h"
#include "platform/core/ModuleHook.h"
#include "platform/physics/CollisionWorld.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class Collider;
class GameObject;
class Transform;

class PhysicsScene final : public EngineContext::Part {
public:
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    static PhysicsScene& Get() { return EngineContext::Get<PhysicsScene>(); }
    // Made by the context; everything else reaches the one scene through Get().
    PhysicsScene();
    // Every collider left out of the world, as the scene was made.
    void Reset() override;

    CollisionWorld& world() { return world_; }
    void Add(Collider& c);
    void Remove(Collider& c);
    Collider* Find(uint64_t colliderId) const;
    Collider* FromBody(int body) const;

    // Brings every collider's body in line with its object (shape, place, layer, trigger flag).
    void SyncAll();
    // The same for the colliders that may have changed: those at or below a moved transform, new ones, and
    // all of them after a watched setting (size, trigger flag, layer) or a rigid body changed. What queries
    // and the step call.
    void SyncChanged();
    // `report`: log bad transforms and shapes (not while a collider is still being set up by its creator).
    void Sync(Collider& c, bool report = true);
    // Sync, then trigger events for the overlaps that began or ended since the last step.
    void Step();

    // A rigid body appeared, went or moved between objects: colliders look up their owner again.
    static void RigidbodiesChanged() { ++rigidbodyEpoch_; }
    size_t colliderCount() const { return colliders_.size(); }
    // Colliders the last SyncChanged brought in line (what a query paid for).
    size_t lastSyncCount() const { return lastSyncCount_; }

private:
    void Deliver(Collider& self, Collider& other, bool enter);
    void MarkDirty(Collider& c);
    void MarkSubtree(const GameObject& go);
    uint64_t OwnerOf(Collider& c);

    CollisionWorld world_;
    ModuleHook hook_;
    std::vector<Collider*> colliders_;
    std::unordered_map<uint64_t, Collider*> byId_;
    // The colliders on each object, to find those below a moved transform.
    std::unordered_map<const GameObject*, std::vector<Collider*>> onObject_;
    std::vector<Collider*> dirty_;
    std::vector<Transform*> moved_;
    uint64_t settingsSeen_ = 0;
    uint64_t rigidbodiesSeen_ = 0;
    size_t lastSyncCount_ = 0;
    std::vector<std::pair<uint64_t, uint64_t>> overlaps_;
    std::vector<std::pair<uint64_t, uint64_t>> scratch_;
    // One process-wide count, never back to an earlier value (colliders compare it with the one they saw).
    static inline uint64_t rigidbodyEpoch_ = 1;
};
