// Builds the unit primitives of DrawItem (each fits the cube [-0.5, 0.5]^3) as vertex and index lists.
#pragma once

#include "platform/render/DrawItem.h"
#include "platform/render/MeshData.h"

class MeshGenerator {
public:
    static MeshData Box();
    static MeshData Sphere(int segments = 16, int rings = 10);
    static MeshData Cylinder(int segments = 16);
    static MeshData Cone(int segments = 16);
    // Round caps once scaled by (d, aspect * d, d); aspect is clamped to at least 1.
    static MeshData Capsule(float aspect, int segments = 16, int capRings = 4);
    // 1 x 1 in the xz plane, facing +y.
    static MeshData Plane();
    static MeshData Make(MeshKind kind, float capsuleAspect = 2.0f);
    // Fewer segments, for the shadow pass where the outline is all that shows.
    static MeshData MakeCoarse(MeshKind kind, float capsuleAspect = 2.0f);
};
