/*
 * Mirrors registered colliders as bodies in one collision world and turns changes in trigger
 * overlaps into callbacks. Moved transforms and new colliders feed a dirty list, which SyncChanged
 * drains through Sync; a changed setting or rigid body makes it sync everything instead. Step
 * syncs first, then compares the world's sorted overlap pairs with those of the previous step and
 * delivers the differences. Pairs hold collider ids, not pointers, because callbacks may remove
 * colliders while events are still being delivered.
 */
#include "platform/physics/PhysicsScene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

PhysicsScene::PhysicsScene()
    : hook_(EnginePhase::Physics, HookOrder::kPhysicsStep, [] { PhysicsScene::Get().Step(); }) {}

// Remove erases the collider from colliders_, so taking the last one each time ends the loop.
void PhysicsScene::Reset() {
    // The objects went first, and their colliders with them; any left over leave the world without events.
    while (!colliders_.empty()) Remove(*colliders_.back());
    byId_.clear();
    onObject_.clear();
    dirty_.clear();
    moved_.clear();
    // rigidbodyEpoch_ starts at 1 and only grows, so zeroed counters make the next SyncChanged a
    // full sync.
    settingsSeen_ = 0;
    rigidbodiesSeen_ = 0;
    lastSyncCount_ = 0;
    overlaps_.clear();
    scratch_.clear();
}

void PhysicsScene::Add(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    colliders_.push_back(&c);
    byId_[c.instanceId()] = &c;
    onObject_[&c.gameObject()].push_back(&c);
    hook_.Ensure();
    // Its creator may still be giving it a size (AddComponent runs OnEnable at once): problems are reported from
    // the next sync on, which takes it up again.
    Sync(c, false);
    // Sync clears no flag and no list entry, so marking here guarantees a second pass with
    // reporting on.
    MarkDirty(c);
}

void PhysicsScene::Remove(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    if (c.body_ >= 0) world_.RemoveBody(c.body_);
    c.body_ = -1;
    c.hasShape_ = false;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    byId_.erase(c.instanceId());
    if (auto it = onObject_.find(&c.gameObject()); it != onObject_.end()) {
        std::erase(it->second, &c);
        if (it->second.empty()) onObject_.erase(it);
    }
    // dirty_ holds raw pointers that the next SyncChanged dereferences, so a departing collider
    // must not stay in it.
    if (c.dirty_) {
        c.dirty_ = false;
        std::erase(dirty_, &c);
    }
    // Leaving the world ends its overlaps without exit events; coming back raises fresh enters.
    uint64_t id = c.instanceId();
    // remove_if keeps the order of the remaining pairs, which the set_difference calls in Step
    // rely on.
    overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(),
                                   [id](const auto& p) { return p.first == id || p.second == id; }),
                    overlaps_.end());
}

Collider* PhysicsScene::Find(uint64_t colliderId) const {
    auto it = byId_.find(colliderId);
    return it == byId_.end() ? nullptr : it->second;
}

Collider* PhysicsScene::FromBody(int body) const {
    return world_.HasBody(body) ? Find(world_.UserId(body)) : nullptr;
}

// The owner is cached against the rigid body epoch and the object's direct parent; the lookup runs
// again when either differs.
uint64_t PhysicsScene::OwnerOf(Collider& c) {
    const GameObject& go = c.gameObject();
    if (c.ownerEpoch_ == rigidbodyEpoch_ && c.ownerParent_ == go.parent()) return c.owner_;
    // Colliders under one rigid body act as one body: they raise no trigger events among themselves.
    Rigidbody* rb = c.attachedRigidbody();
    c.owner_ = rb ? rb->gameObject().instanceId() : go.instanceId();
    c.ownerEpoch_ = rigidbodyEpoch_;
    c.ownerParent_ = go.parent();
    return c.owner_;
}

// Compares the collider's present state with the values last sent and passes on the differences. A
// non-finite transform returns before anything is touched, so an existing body stays where it was.
void PhysicsScene::Sync(Collider& c, bool report) {
    if (!c.registered_) return;
    const GameObject& go = c.gameObject();
    ShapeDesc shape;
    Vector3 bodyPos;
    Quaternion bodyRot;
    if (!c.WorldShape(shape, bodyPos, bodyRot)) {
        if (report && !c.badTransformReported_) {
            c.badTransformReported_ = true;
            Log::Error("Physics: '" + go.name + "' has a non-finite position, rotation or scale; its " + c.typeName() +
                       " keeps its last valid place");
        }
        return;
    }
    c.badTransformReported_ = false;

    // A new shape means a new body, as the world has no call to reshape one. Overlaps are keyed by
    // collider id, so a swap between two steps raises no exit or enter if the pair still overlaps.
    bool shapeChanged = !c.hasShape_ || !(shape == c.shape_);
    if (shapeChanged) {
        if (c.body_ >= 0) world_.RemoveBody(c.body_);
        c.body_ = -1;
        c.shape_ = shape;
        c.hasShape_ = true;
    }
    // An unusable shape is still remembered, with body_ left at -1; once the size becomes usable,
    // the AddBody branch below creates the body.
    if (!CollisionWorld::IsUsable(shape)) {
        if (report && !c.degenerateReported_) {
            c.degenerateReported_ = true;
            Log::Warning("Physics: the " + c.typeName() + " on '" + go.name +
                         "' has no size; it is left out of collisions");
        }
        return;
    }
    c.degenerateReported_ = false;

    uint64_t owner = OwnerOf(c);
    if (c.body_ < 0) {
        c.body_ = world_.AddBody(shape, bodyPos, bodyRot, go.layer, c.isTrigger, c.instanceId(), owner);
        c.pose_ = bodyPos;
        c.rot_ = bodyRot;
        c.layer_ = go.layer;
        c.trigger_ = c.isTrigger;
        return;
    }
    if (bodyPos != c.pose_ || bodyRot != c.rot_) {
        world_.SetPose(c.body_, bodyPos, bodyRot);
        c.pose_ = bodyPos;
        c.rot_ = bodyRot;
    }
    if (go.layer != c.layer_) {
        world_.SetLayer(c.body_, go.layer);
        c.layer_ = go.layer;
    }
    if (c.isTrigger != c.trigger_) {
        world_.SetTrigger(c.body_, c.isTrigger);
        c.trigger_ = c.isTrigger;
    }
    world_.SetOwner(c.body_, owner);
}

void PhysicsScene::SyncAll() {
    for (size_t i = 0; i < colliders_.size(); ++i) Sync(*colliders_[i]);
}

void PhysicsScene::MarkDirty(Collider& c) {
    // The flag keeps each collider in the list once, even when both a parent and its child have
    // moved.
    if (c.dirty_) return;
    c.dirty_ = true;
    dirty_.push_back(&c);
}

void PhysicsScene::MarkSubtree(const GameObject& go) {
    if (auto it = onObject_.find(&go); it != onObject_.end())
        for (Collider* c : it->second) MarkDirty(*c);
    for (const auto& child : go.children()) MarkSubtree(*child);
}

void PhysicsScene::SyncChanged() {
    Transform::TakeMoved(moved_);
    if (settingsSeen_ != SettingsChanged::count() || rigidbodiesSeen_ != rigidbodyEpoch_) {
        settingsSeen_ = SettingsChanged::count();
        rigidbodiesSeen_ = rigidbodyEpoch_;
        // Flags must fall together with the list: one left set would make MarkDirty ignore that
        // collider from then on.
        for (Collider* c : dirty_) c->dirty_ = false;
        dirty_.clear();
        lastSyncCount_ = colliders_.size();
        SyncAll();
        return;
    }
    for (Transform* t : moved_) MarkSubtree(t->gameObject());
    lastSyncCount_ = dirty_.size();
    // Syncing reads transforms and never writes them, so the list cannot grow under the loop.
    for (Collider* c : dirty_) {
        c->dirty_ = false;
        Sync(*c);
    }
    dirty_.clear();
}

void PhysicsScene::Step() {
    SyncChanged();
    world_.TriggerOverlaps(scratch_);
    std::vector<std::pair<uint64_t, uint64_t>> exits, enters;
    // With old pairs (1,2), (1,3) and new pairs (1,3), (2,4), exits gets (1,2) and enters gets
    // (2,4); (1,3) raises nothing.
    std::set_difference(overlaps_.begin(), overlaps_.end(), scratch_.begin(), scratch_.end(),
                        std::back_inserter(exits));
    std::set_difference(scratch_.begin(), scratch_.end(), overlaps_.begin(), overlaps_.end(),
                        std::back_inserter(enters));
    // Swapped before any callback runs, so a Remove made by a callback prunes the new list, while
    // dispatch walks its own local vectors.
    overlaps_.swap(scratch_);
    if (exits.empty() && enters.empty()) return;

    // Exits first: leaving one volume and entering the next in the same frame ends in the new one.
    auto dispatch = [this](const std::vector<std::pair<uint64_t, uint64_t>>& pairs, bool enter) {
        for (const auto& [ida, idb] : pairs) {
            // Either side may have left the world in an earlier callback of this frame.
            Collider* a = Find(ida);
            Collider* b = Find(idb);
            if (!a || !b) continue;
            Deliver(*a, *b, enter);
            // The first delivery may have removed either collider, so both pointers are looked up
            // again before the other side is told.
            a = Find(ida);
            b = Find(idb);
            if (!a || !b) continue;
            Deliver(*b, *a, enter);
        }
    };
    dispatch(exits, false);
    dispatch(enters, true);
}

void PhysicsScene::Deliver(Collider& self, Collider& other, bool enter) {
    // The collider's own object hears it, and the object of its rigid body when that is a parent.
    std::vector<Ref<Component>> receivers;
    // Receivers are collected before any call, so callbacks that add or remove components cannot
    // disturb the iteration.
    GameObject& go = self.gameObject();
    for (auto& comp : go.components()) receivers.emplace_back(comp.get());
    // A rigid body on the collider's own object is skipped, or its components would hear the event
    // twice.
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &go)
        for (auto& comp : rb->gameObject().components()) receivers.emplace_back(comp.get());
    const char* name = enter ? "OnTriggerEnter" : "OnTriggerExit";
    for (auto& r : receivers) {
        Component* comp = r.get();
        // Checked just before each call, so a component disabled by an earlier receiver is passed
        // over.
        if (!comp || !comp->isActiveAndEnabled()) continue;
        SafeCall(*comp, name, [&] {
            if (enter) {
                comp->OnTriggerEnter(other);
            } else {
                comp->OnTriggerExit(other);
            }
        });
    }
}
