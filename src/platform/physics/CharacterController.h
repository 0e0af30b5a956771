// An upright capsule moved by game code: Move slides along walls and furniture and never passes through them.
// It is also a collider like any other (ray casts hit it, it raises trigger events).
#pragma once

#include "platform/physics/CapsuleMover.h"
#include "platform/physics/Collider.h"

class CharacterController : public Collider {
    HM_COMPONENT(CharacterController)
    CharacterController() = default;
    CharacterController(const CharacterController& o);

    Noted<float> height{2.0f}; // full height, caps included
    Noted<float> radius{0.5f};
    float skinWidth = 0.08f;  // gap kept from what it touches
    float stepOffset = 0.3f;  // ledges up to this high are climbed
    float slopeLimit = 45.0f; // degrees

    // Moves by `motion` (world units) at once; returns the CollisionFlags of what it touched.
    int Move(const Vector3& motion);
    int collisionFlags() const { return flags_; }
    bool isGrounded() const { return (flags_ & CollisionFlags::Below) != 0; }

protected:
    ShapeDesc Shape(const Vector3& lossyScale) const override;
    void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    bool upright() const override { return true; }

private:
    // The last move's question and answer: the same move from the same place, with nothing changed round where
    // it tested (a mouse pushing into a wall at rest), is answered again without sweeping.
    struct LastMove {
        bool held = false;
        const CollisionWorld* world = nullptr;
        int body = -1;
        CapsuleShape shape;
        Vector3 center{0.0f}, motion{0.0f};
        uint64_t checked = 0; // the world's change count when the answer was last known to hold
        CapsuleMover::Result result;
    };
    bool SameMove(const LastMove& m, const CollisionWorld& world, const CapsuleShape& shape, const Vector3& from,
                  const Vector3& motion) const;
    LastMove last_;
    int flags_ = CollisionFlags::None;
    bool inactiveReported_ = false;
};
