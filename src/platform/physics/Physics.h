// Scene queries of the physics world: ray casts against the non-trigger colliders of the loaded scenes.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    // Every layer but "Ignore Raycast" (layer 2), as in the usual engines.
    static constexpr int DefaultRaycastLayers = ~(1 << 2);

    // The closest non-trigger collider on a layer in `layerMask` that the ray meets within maxDistance.
    // A collider the ray starts inside is not hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);

    // Brings the world in line with every collider's object now (queries do this themselves).
    static void SyncTransforms();
    // Colliders in the world (tests, benchmarks).
    static int bodyCount();
};
