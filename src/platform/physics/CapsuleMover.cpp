#include "platform/physics/CapsuleMover.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int kMaxSlides = 5;
constexpr float kTiny = 1e-6f;
constexpr float kPenetrationSlop = 1e-3f;
// Added round each tested place: more than the margins and contact distances the tests look past the shape.
constexpr float kReachPad = 0.1f;
const Vector3 kUp(0, 1, 0);
} // namespace

void CapsuleMover::Reach(const CapsuleShape& shape, const Vector3& at, Result& r) {
    Vector3 half(shape.radius + kReachPad, shape.height * 0.5f + kReachPad, shape.radius + kReachPad);
    r.reachMin = glm::min(r.reachMin, at - half);
    r.reachMax = glm::max(r.reachMax, at + half);
}

CapsuleMover::Sweep CapsuleMover::SweepMove(const CollisionWorld& world, int self, const CapsuleShape& shape,
                                            Vector3& p, const Vector3& delta, Result& r) {
    Sweep s;
    float len = glm::length(delta);
    if (len < kTiny) return s;
    Reach(shape, p, r);
    Reach(shape, p + delta, r);
    Vector3 dir = delta / len;
    CollisionWorld::SweepHit hit;
    if (!world.SweepCapsule(shape.radius, shape.height, p, p + delta, self, hit)) {
        p += delta;
        s.travelled = len;
        return s;
    }
    // Stop short so the skin stays between the capsule and the surface along its normal.
    float approach = std::max(-glm::dot(dir, hit.normal), 0.1f);
    float travel = std::max(0.0f, hit.fraction * len - shape.skinWidth / approach);
    p += dir * travel;
    s.hit = true;
    s.normal = hit.normal;
    s.travelled = travel;
    return s;
}

Vector3 CapsuleMover::Depenetrate(const CollisionWorld& world, int self, const CapsuleShape& shape, Vector3 p,
                                  Result& r) {
    for (int i = 0; i < 4; ++i) {
        Reach(shape, p, r);
        Vector3 push = world.CapsulePenetration(shape.radius, shape.height, p, self);
        if (glm::length(push) <= kPenetrationSlop) break;
        p += push;
    }
    return p;
}

void CapsuleMover::Slide(const CollisionWorld& world, int self, const CapsuleShape& shape, Vector3& p,
                         const Vector3& horizontal, Result& r) {
    int& flags = r.flags;
    const float cosSlope = std::cos(shape.slopeLimit * Mathf::Deg2Rad);
    Vector3 remaining = horizontal;
    std::vector<Vector3> planes;
    for (int i = 0; i < kMaxSlides; ++i) {
        float len = glm::length(remaining);
        if (len < kTiny) break;
        Sweep s = SweepMove(world, self, shape, p, remaining, r);
        if (!s.hit) break;
        Vector3 n = s.normal;
        if (n.y > 0.7f) {
            flags |= CollisionFlags::Below;
        } else if (n.y < -0.7f) {
            flags |= CollisionFlags::Above;
        } else {
            flags |= CollisionFlags::Sides;
        }
        // Walkable slopes are climbed; anything steeper blocks like an upright wall.
        Vector3 plane = n;
        if (n.y < cosSlope) {
            Vector3 flat(n.x, 0.0f, n.z);
            if (glm::length(flat) > kTiny) plane = glm::normalize(flat);
        }
        Vector3 rest = remaining / len * (len - s.travelled);
        rest -= plane * glm::dot(rest, plane);
        for (const Vector3& prev : planes) {
            if (glm::dot(rest, prev) >= -kTiny) continue;
            // Two planes: only the crease between them is free; more than that is a corner.
            Vector3 crease = glm::cross(plane, prev);
            float cl = glm::length(crease);
            rest = cl < kTiny ? Vector3(0.0f) : crease / cl * glm::dot(rest, crease / cl);
            for (const Vector3& other : planes)
                if (glm::dot(rest, other) < -kTiny) rest = Vector3(0.0f);
            break;
        }
        // Never let sliding turn the motion back on itself (it would jitter in corners).
        if (glm::dot(rest, horizontal) <= 0.0f) break;
        planes.push_back(plane);
        remaining = rest;
    }
}

CapsuleMover::Result CapsuleMover::Move(const CollisionWorld& world, int self, const CapsuleShape& shape,
                                        const Vector3& center, const Vector3& displacement) {
    Result r;
    Vector3 p = Depenetrate(world, self, shape, center, r);
    const Vector3 start = p;
    Vector3 horizontal(displacement.x, 0.0f, displacement.z);
    bool walking = glm::length(horizontal) > kTiny;
    float up = std::max(displacement.y, 0.0f);
    float down = std::max(-displacement.y, 0.0f);
    float step = walking ? std::max(shape.stepOffset, 0.0f) : 0.0f;

    // Lift by the requested rise plus the step height, walk, then set down again by what was lifted for the step.
    float stepUsed = 0.0f;
    if (up + step > kTiny) {
        Sweep s = SweepMove(world, self, shape, p, kUp * (up + step), r);
        if (s.hit && s.travelled < up) r.flags |= CollisionFlags::Above;
        stepUsed = std::max(0.0f, s.travelled - up);
    }
    if (walking) Slide(world, self, shape, p, horizontal, r);
    float downLen = down + stepUsed;
    if (downLen > kTiny) {
        Sweep s = SweepMove(world, self, shape, p, -kUp * downLen, r);
        if (s.hit) r.flags |= CollisionFlags::Below;
        // Setting down on the floor it started on leaves the skin as a gap; keep the starting height instead.
        if (s.hit && displacement.y == 0.0f && p.y > start.y && p.y - start.y <= shape.skinWidth * 1.5f) p.y = start.y;
    }
    r.center = p;
    return r;
}
