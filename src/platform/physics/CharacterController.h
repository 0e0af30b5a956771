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
    int flags_ = CollisionFlags::None;
    bool inactiveReported_ = false;
};
