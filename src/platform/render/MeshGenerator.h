// Builds the unit primitives of DrawItem (each fits the cube [-0.5, 0.5]^3) as vertex and index lists.
#pragma once

#include "platform/render/DrawItem.h"
#include "platform/render/MeshData.h"

class MeshGenerator {
public:
    static MeshData Box();
    static MeshData Sphere(int segments = 20, int rings = 12);
    static MeshData Cylinder(int segments = 20);
    static MeshData Cone(int segments = 20);
    // Round caps once scaled by (d, aspect * d, d); aspect is clamped to at least 1.
    static MeshData Capsule(float aspect, int segments = 20, int capRings = 5);
    // 1 x 1 in the xz plane, facing +y.
    static MeshData Plane();
    static MeshData Make(MeshKind kind, float capsuleAspect = 2.0f);
};
