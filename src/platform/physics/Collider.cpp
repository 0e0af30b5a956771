/*
 * Ties a scene object's collider to the physics world. Enabling adds it to the PhysicsScene, and
 * disabling, destroying or destruction while still registered takes it out. WorldShape folds the
 * parent chain into a shape and a pose, while AppendTriangles writes the same collider out as
 * world-space triangles. Derived types supply the geometry and say whether the shape ignores the
 * object's rotation.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/Rigidbody.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

// Only settings are copied; body_, registered_ and the cached pose keep their defaults, so the
// copy does not carry the original's body index.
Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center), walkable(o.walkable) {}

Collider::~Collider() {
    // Normally OnDisable/OnDestroy already left the world; an engine reset may skip them.
    if (registered_) PhysicsScene::Get().Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* rb = g->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

const std::string& Collider::tag() const {
    return gameObject().tag;
}

bool Collider::CompareTag(std::string_view t) const {
    return gameObject().tag == t;
}

int Collider::layer() const {
    return gameObject().layer;
}

bool Collider::WorldShape(ShapeDesc& shape, Vector3& position, Quaternion& rotation) const {
    // One walk up the parents gives place, turn and scale (cheaper than asking the transform for each).
    const Transform& t = transform();
    Vector3 pos = t.localPosition;
    Quaternion rot = t.localRotation;
    Vector3 scale = t.localScale;
    for (const GameObject* p = gameObject().parent(); p; p = p->parent()) {
        const Transform& pt = p->transform();
        // Scale, then turn, then shift: a child at x = 1 under an unrotated parent at x = 10 with
        // scale 2 lands at x = 12.
        pos = pt.localPosition + pt.localRotation * (pt.localScale * pos);
        rot = pt.localRotation * rot;
        scale = pt.localScale * scale;
    }
    bool finiteRot = std::isfinite(rot.x) && std::isfinite(rot.y) && std::isfinite(rot.z) && std::isfinite(rot.w);
    if (!IsFinite(pos) || !IsFinite(scale) || !finiteRot) return false;
    // The shape gets sizes without sign, but the offset below keeps the sign, so a mirrored object
    // moves its center to the other side.
    shape = Shape(glm::abs(scale));
    rotation = upright() ? Quaternion(1, 0, 0, 0) : glm::normalize(rot * shapeRotation());
    position = pos + (upright() ? scale * center : rot * (scale * center));
    return true;
}

void Collider::OnEnable() {
    PhysicsScene::Get().Add(*this);
}

void Collider::OnDisable() {
    PhysicsScene::Get().Remove(*this);
}

void Collider::OnDestroy() {
    PhysicsScene::Get().Remove(*this);
}

void Collider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    std::vector<Vector3> lv;
    std::vector<int> li;
    LocalTriangles(lv, li);
    if (lv.empty()) return;
    Matrix4x4 m = transform().localToWorldMatrix();
    if (upright()) {
        // Position and scale only, as the physics body stands.
        Vector3 pos = transform().position();
        m = glm::translate(Matrix4x4(1.0f), pos) * glm::scale(Matrix4x4(1.0f), transform().lossyScale());
    }
    // A mirroring scale turns the faces inside out; swap two corners to keep them facing out.
    bool mirrored = glm::determinant(Matrix4x4(m)) < 0.0f;
    // Indices are relative to this mesh; with 8 vertices already in the list, local index 2
    // becomes 10.
    int base = static_cast<int>(vertices.size());
    for (const Vector3& p : lv) vertices.push_back(Vector3(m * Vector4(p + center, 1.0f)));
    for (size_t t = 0; t + 2 < li.size(); t += 3) {
        indices.push_back(base + li[t]);
        indices.push_back(base + (mirrored ? li[t + 2] : li[t + 1]));
        indices.push_back(base + (mirrored ? li[t + 1] : li[t + 2]));
    }
}
