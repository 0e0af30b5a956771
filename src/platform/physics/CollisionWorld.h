// Bullet collision world without dynamics: shapes placed by the game, ray casts, capsule sweeps and the list of
// trigger overlaps. Knows nothing of components; bodies carry a caller id.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class btCollisionObject;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// A shape in its own frame, already scaled. Capsules stand along +y; `height` is the full height.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vector3 halfExtents{0.5f};
    float radius = 0.5f;
    float height = 2.0f;
    // Mesh: triangle soup, three indices per triangle.
    std::shared_ptr<const std::vector<Vector3>> vertices;
    std::shared_ptr<const std::vector<int>> indices;
    Vector3 meshScale{1.0f};

    bool operator==(const ShapeDesc& o) const;
};

class CollisionWorld {
public:
    struct Hit {
        Vector3 point{0.0f};
        Vector3 normal{0.0f};
        float distance = 0.0f;
        uint64_t userId = 0;
        int body = -1;
    };
    struct SweepHit {
        float fraction = 1.0f;
        Vector3 normal{0.0f};
        int body = -1;
    };

    CollisionWorld();
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // False when the shape has no extent (zero size, no triangles) or a non-finite size.
    static bool IsUsable(const ShapeDesc& shape);

    // Returns the body id, or -1 for an unusable shape. Bodies with the same owner never pair as triggers.
    int AddBody(const ShapeDesc& shape, const Vector3& position, const Quaternion& rotation, int layer, bool trigger,
                uint64_t userId, uint64_t ownerId);
    void RemoveBody(int body);
    void SetPose(int body, const Vector3& position, const Quaternion& rotation);
    void SetLayer(int body, int layer);
    void SetTrigger(int body, bool trigger);
    void SetOwner(int body, uint64_t ownerId);
    bool HasBody(int body) const;
    uint64_t UserId(int body) const;
    int bodyCount() const { return liveBodies_; }

    // Closest hit along the ray within maxDistance, on bodies whose layer is in layerMask. Shapes that contain
    // the origin are not hit (as with the usual engines).
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, bool hitTriggers,
                 Hit& out, int ignoreBody = -1) const;

    // First blocking hit of an upright capsule (center, radius, full height) moved from `from` to `to`.
    // Triggers, `ignoreBody`, and surfaces the motion leaves or runs along do not block.
    bool SweepCapsule(float radius, float height, const Vector3& from, const Vector3& to, int ignoreBody,
                      SweepHit& out) const;
    // Smallest push that takes the capsule out of every non-trigger body it overlaps (zero when free).
    Vector3 CapsulePenetration(float radius, float height, const Vector3& center, int ignoreBody) const;

    // Pairs of user ids (smaller first, sorted) of bodies that overlap where at least one is a trigger.
    void TriggerOverlaps(std::vector<std::pair<uint64_t, uint64_t>>& out);

    // Opaque to callers.
    struct Body;
    struct Impl;

private:
    Body* Get(int body) const;
    void MarkMoved(Body& b);
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<int> freeSlots_;
    std::vector<int> moved_; // bodies whose pairs need the narrow phase at the next step
    int liveBodies_ = 0;
};
