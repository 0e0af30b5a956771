/*
 * Gives the box as a scaled physics shape and as unscaled triangles.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/PrimitiveTriangles.h"

ShapeDesc BoxCollider::Shape(const Vector3& lossyScale) const {
    ShapeDesc s;
    s.kind = ShapeKind::Box;
    // Size 2 at scale 3 gives a half extent of 3.
    s.halfExtents = glm::abs(size.value()) * lossyScale * 0.5f;
    return s;
}

void BoxCollider::LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    PrimitiveTriangles::Box(glm::abs(size.value()), vertices, indices);
}
