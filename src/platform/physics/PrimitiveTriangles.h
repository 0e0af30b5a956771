// Triangle versions of the primitive shapes, centred on the origin, outward faces wound so that
// cross(b - a, c - a) points out of the shape.
#pragma once

#include "platform/core/Math.h"

#include <vector>

class PrimitiveTriangles {
public:
    static void Box(const Vector3& size, std::vector<Vector3>& vertices, std::vector<int>& indices);
    // A flat quad in the xz plane facing +y.
    static void Plane(float width, float depth, std::vector<Vector3>& vertices, std::vector<int>& indices);
    // A capsule along +y of full height `height` (a sphere when height <= 2 * radius).
    static void Capsule(float radius, float height, std::vector<Vector3>& vertices, std::vector<int>& indices);
};
