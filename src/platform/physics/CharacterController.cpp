/*
 * Turns a requested motion into a capsule sweep through the physics world and moves the transform
 * by the result. Move brings the physics scene up to date, builds the capsule in world units,
 * sweeps it or reuses the last answer, then syncs its own body so that later queries find it at
 * the new place.
 */
#include "platform/physics/CharacterController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/PrimitiveTriangles.h"

#include <algorithm>
#include <cmath>

// Copies the settings only. The remembered move belongs to the original's body, so the copy starts
// without one and with no collision flags.
CharacterController::CharacterController(const CharacterController& o)
    : Collider(o), height(o.height), radius(o.radius), skinWidth(o.skinWidth), stepOffset(o.stepOffset),
      slopeLimit(o.slopeLimit) {}

ShapeDesc CharacterController::Shape(const Vector3& lossyScale) const {
    ShapeDesc s;
    s.kind = ShapeKind::Capsule;
    s.radius = std::fabs(radius) * std::max(lossyScale.x, lossyScale.z);
    // A capsule cannot be shorter than its two caps: radius 0.5 and height 2 under scale (3, 1, 1)
    // give radius 1.5 and height 3, a sphere.
    s.height = std::max(std::fabs(height) * lossyScale.y, 2.0f * s.radius);
    return s;
}

void CharacterController::LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    float r = std::fabs(radius);
    if (r > 0.0f) PrimitiveTriangles::Capsule(r, std::max(std::fabs(height), 2.0f * r), vertices, indices);
}

bool CharacterController::SameMove(const LastMove& m, const CollisionWorld& world, const CapsuleShape& shape,
                                   const Vector3& from, const Vector3& motion) const {
    const CapsuleShape& s = m.shape;
    return m.held && m.world == &world && m.body == body() && m.center == from && m.motion == motion &&
           s.radius == shape.radius && s.height == shape.height && s.skinWidth == shape.skinWidth &&
           s.stepOffset == shape.stepOffset && s.slopeLimit == shape.slopeLimit &&
           world.QuietSince(m.checked, m.result.reachMin, m.result.reachMax, body());
}

int CharacterController::Move(const Vector3& motion) {
    if (!isActiveAndEnabled()) {
        if (!inactiveReported_) {
            inactiveReported_ = true;
            Log::Warning("CharacterController.Move called on inactive controller '" +
                         (hasGameObject() ? gameObject().name : std::string("?")) + "'");
        }
        // This and the other early returns leave flags_ alone, so isGrounded still reports the
        // last completed move.
        return CollisionFlags::None;
    }
    inactiveReported_ = false;
    if (!IsFinite(motion)) {
        Log::Error("CharacterController.Move on '" + gameObject().name + "': the motion is not finite; ignored");
        return CollisionFlags::None;
    }
    PhysicsScene& ps = PhysicsScene::Get();
    // The sweep must see where everything is now, not where it was at the last physics step.
    ps.SyncChanged();
    if (body() < 0) return CollisionFlags::None; // degenerate or bad transform: reported by the sync

    Transform& t = transform();
    Vector3 scale = glm::abs(t.lossyScale());
    ShapeDesc shape = Shape(scale);
    CapsuleShape cs;
    cs.radius = shape.radius;
    cs.height = shape.height;
    cs.skinWidth = std::max(0.0f, skinWidth);
    cs.stepOffset = std::max(0.0f, stepOffset);
    cs.slopeLimit = Mathf::Clamp(slopeLimit, 0.0f, 90.0f);
    Vector3 pos = t.position();
    // The offset is scaled but not rotated, because the capsule stays upright however the object
    // is turned.
    Vector3 c = pos + scale * center;
    const CollisionWorld& world = ps.world();
    if (!SameMove(last_, world, cs, c, motion)) {
        last_.held = true;
        last_.world = &world;
        last_.body = body();
        last_.shape = cs;
        last_.center = c;
        last_.motion = motion;
        last_.result = CapsuleMover::Move(world, body(), cs, c, motion);
    }
    // Renewed for a reused answer too, so the next check only has to cover changes made since this
    // call.
    last_.checked = world.changeCount();
    const CapsuleMover::Result& r = last_.result;
    // Applies the capsule's shift rather than its centre, as the object's origin may lie
    // elsewhere, at its feet for example.
    t.SetPosition(pos + (r.center - c));
    ps.Sync(*this);
    flags_ = r.flags;
    return flags_;
}
