/*
 * Builds the capsule along y and turns it onto the chosen axis, both as a physics shape and as
 * triangles.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/PrimitiveTriangles.h"

#include <algorithm>
#include <cmath>

namespace {
// Values other than 0 and 2 fall back to y, which keeps the index into lossyScale valid.
int Axis(int direction) {
    return direction == 0 || direction == 2 ? direction : 1;
}
} // namespace

ShapeDesc CapsuleCollider::Shape(const Vector3& lossyScale) const {
    int axis = Axis(direction);
    float along = lossyScale[axis];
    // Scale (1, 2, 3) along y gives across = 3: radius 0.5 becomes 1.5 and height 2 becomes 4.
    float across = std::max(lossyScale[(axis + 1) % 3], lossyScale[(axis + 2) % 3]);
    ShapeDesc s;
    s.kind = ShapeKind::Capsule;
    s.radius = std::fabs(radius) * across;
    s.height = std::max(std::fabs(height) * along, 2.0f * s.radius);
    return s;
}

Quaternion CapsuleCollider::shapeRotation() const {
    switch (Axis(direction)) {
    case 0: return QuaternionAngleAxis(-90.0f, Vector3(0, 0, 1)); // +y onto +x
    case 2: return QuaternionAngleAxis(90.0f, Vector3(1, 0, 0));  // +y onto +z
    default: return Quaternion(1, 0, 0, 0);
    }
}

void CapsuleCollider::LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    float r = std::fabs(radius);
    if (r <= 0.0f) return;
    // Vertices already in the list belong to the caller and must not be turned.
    size_t first = vertices.size();
    PrimitiveTriangles::Capsule(r, std::max(std::fabs(height), 2.0f * r), vertices, indices);
    Quaternion q = shapeRotation();
    for (size_t i = first; i < vertices.size(); ++i) vertices[i] = q * vertices[i];
}
