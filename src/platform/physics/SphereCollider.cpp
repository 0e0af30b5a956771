/*
 * Gives the world a sphere with a scaled radius, and triangle callers an unscaled capsule without
 * a straight part.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/PrimitiveTriangles.h"

#include <algorithm>
#include <cmath>

ShapeDesc SphereCollider::Shape(const Vector3& lossyScale) const {
    ShapeDesc s;
    s.kind = ShapeKind::Sphere;
    s.radius = std::fabs(radius) * std::max({lossyScale.x, lossyScale.y, lossyScale.z});
    return s;
}

void SphereCollider::LocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    float r = std::fabs(radius);
    // Radius 0.5 gives height 1, so the capsule's straight half is max(0, 0.5 - 0.5) = 0; a zero
    // radius appends nothing.
    if (r > 0.0f) PrimitiveTriangles::Capsule(r, 2.0f * r, vertices, indices);
}
