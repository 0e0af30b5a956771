// Base of the collision shapes on a scene object: trigger flag, offset, and its body in the physics world.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Noted.h"
#include "platform/physics/CollisionWorld.h"

#include <string>
#include <string_view>
#include <vector>

class Rigidbody;

class Collider : public Component {
public:
    Collider() = default;
    // A copy (Instantiate) gets its own body when it is enabled.
    Collider(const Collider& o);
    ~Collider() override;

    // Shape settings are Noted: a change reaches the physics world before the next query. Settings added to a
    // collider type must be Noted too.
    Noted<bool> isTrigger{false};
    NotedVector3<SettingsChanged> center{Vector3(0.0f)}; // in the object's local space
    // Part of the navigation bake: its upward faces are floor, the rest carves the mesh. Static things only.
    bool walkable = false;

    // The rigid body on this object or the nearest parent, or nullptr.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;
    int layer() const;

    // The shape and where the physics world holds it (a mesh shape carries its triangles); false when the
    // object's transform is not finite.
    bool WorldShape(ShapeDesc& shape, Vector3& position, Quaternion& rotation) const;

    // The shape as world-space triangles, outward faces wound so cross(b - a, c - a) points out (nav bake input).
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shape in the physics world right now; -1 when out of it (inactive, disabled, degenerate, bad transform).
    int body() const { return body_; }

protected:
    // The shape for the object's world scale.
    virtual ShapeDesc Shape(const Vector3& lossyScale) const = 0;
    // The shape's own triangles in the collider's local space (before `center`), for the bake.
    virtual void LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;
    // Controllers stand upright whatever the object's rotation.
    virtual bool upright() const { return false; }
    // Turn of the shape inside the object (a capsule lying along x or z).
    virtual Quaternion shapeRotation() const { return Quaternion(1, 0, 0, 0); }

private:
    friend class PhysicsScene;
    int body_ = -1;
    bool registered_ = false;
    bool dirty_ = false;
    bool degenerateReported_ = false;
    bool badTransformReported_ = false;
    bool hasShape_ = false;
    ShapeDesc shape_;
    Vector3 pose_{0.0f};
    Quaternion rot_{1, 0, 0, 0};
    int layer_ = 0;
    bool trigger_ = false;
    uint64_t owner_ = 0;
    uint64_t ownerEpoch_ = 0;
    const GameObject* ownerParent_ = nullptr;
};
