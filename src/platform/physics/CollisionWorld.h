// Bullet collision world without dynamics: shapes placed by the game, ray casts, capsule sweeps and the list of
// trigger overlaps. Knows nothing of components; bodies carry a caller id.
#pragma once

#include "platform/core/Math.h"

#include <array>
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
    // the origin are not hit (as with the usual engines). The last few rays' answers are kept: the same ray again
    // (a resting character's ground probe) is answered from them while nothing changed along it.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, bool hitTriggers,
                 Hit& out, int ignoreBody = -1) const;

    // First blocking hit of an upright capsule (center, radius, full height) moved from `from` to `to`.
    // Triggers, `ignoreBody`, and surfaces the motion leaves or runs along do not block.
    bool SweepCapsule(float radius, float height, const Vector3& from, const Vector3& to, int ignoreBody,
                      SweepHit& out) const;
    // Smallest push that takes the capsule out of every non-trigger body it overlaps (zero when free).
    Vector3 CapsulePenetration(float radius, float height, const Vector3& center, int ignoreBody) const;

    // Every change that can alter what a query finds (a body added, removed, moved, made a trigger or not, given a
    // new owner or layer) takes the next number of this count and leaves the box it touched.
    uint64_t changeCount() const { return changeCount_; }
    // Whether no change numbered after `since` touched the box `lo`..`hi`, moves of `ignoreBody` aside: a query
    // answered at `since` inside that box would find the same again. False, to be safe, when more changes came
    // than are remembered.
    bool QuietSince(uint64_t since, const Vector3& lo, const Vector3& hi, int ignoreBody = -1) const;

    // Pairs of user ids (smaller first, sorted) of bodies that overlap where at least one is a trigger.
    void TriggerOverlaps(std::vector<std::pair<uint64_t, uint64_t>>& out);

    // Opaque to callers.
    struct Body;
    struct Impl;

private:
    Body* Get(int body) const;
    void MarkMoved(Body& b);
    void NoteChange(const Body& b, const Vector3& lo, const Vector3& hi, bool move);
    static void BoundsOf(const Body& b, Vector3& lo, Vector3& hi);
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<int> freeSlots_;
    std::vector<int> moved_; // bodies whose pairs need the narrow phase at the next step
    int liveBodies_ = 0;
    struct Change {
        Vector3 lo{0.0f}, hi{0.0f};
        int body = -1;
        bool move = false;
    };
    static constexpr uint64_t kChangesKept = 256;
    struct RayMemo {
        bool held = false;
        Vector3 origin{0.0f}, direction{0.0f};
        float maxDistance = 0.0f;
        int layerMask = 0, ignoreBody = -1;
        bool hitTriggers = false;
        uint64_t checked = 0;
        Vector3 lo{0.0f}, hi{0.0f};
        bool hit = false;
        Hit out;
    };
    mutable std::array<RayMemo, 4> rays_{};
    mutable size_t nextRay_ = 0;
    bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, bool hitTriggers,
                 Hit& out, int ignoreBody) const;
    std::array<Change, kChangesKept> changes_{}; // change n is at n % kChangesKept
    uint64_t changeCount_ = 0;
};
