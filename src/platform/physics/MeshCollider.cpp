/*
 * Keeps a triangle mesh as two shared read-only arrays and hands them to the physics world, or
 * appends them to a caller's triangle list. SetBox and SetPlane generate their corners and go
 * through SetMesh, so both arrays are replaced and the change signalled in one place.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/physics/PrimitiveTriangles.h"

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::make_shared<const std::vector<Vector3>>(std::move(vertices));
    triangles_ = std::make_shared<const std::vector<int>>(std::move(triangles));
    // No transform moves when a mesh is replaced, so this signal is what makes the next
    // SyncChanged visit the collider.
    SettingsChanged()();
}

// A negative component would turn the generated faces inward, hence the absolute value: (-2, 1, 3)
// gives the same box as (2, 1, 3).
void MeshCollider::SetBox(const Vector3& size) {
    std::vector<Vector3> v;
    std::vector<int> t;
    PrimitiveTriangles::Box(glm::abs(size), v, t);
    SetMesh(std::move(v), std::move(t));
}

void MeshCollider::SetPlane(float width, float depth) {
    std::vector<Vector3> v;
    std::vector<int> t;
    PrimitiveTriangles::Plane(width, depth, v, t);
    SetMesh(std::move(v), std::move(t));
}

const std::vector<Vector3>& MeshCollider::vertices() const {
    return *vertices_;
}

const std::vector<int>& MeshCollider::triangles() const {
    return *triangles_;
}

ShapeDesc MeshCollider::Shape(const Vector3& lossyScale) const {
    ShapeDesc s;
    s.kind = ShapeKind::Mesh;
    s.vertices = vertices_;
    s.indices = triangles_;
    s.meshScale = lossyScale;
    return s;
}

void MeshCollider::LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    int n = static_cast<int>(vertices_->size());
    // Indices are shifted past what the caller already holds: with 8 vertices present, triangle
    // (0, 1, 2) is written as (8, 9, 10).
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), vertices_->begin(), vertices_->end());
    const auto& t = *triangles_;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // Indices out of range are dropped here as in the physics world.
        if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || t[i] >= n || t[i + 1] >= n || t[i + 2] >= n) continue;
        indices.insert(indices.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
    }
}
