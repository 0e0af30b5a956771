// What the renderer draws for an object: a primitive mesh with a material (colour, optional texture).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Material.h"
#include "platform/core/Math.h"

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Cone };

class MeshRenderer : public Component {
    HM_COMPONENT(MeshRenderer)
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Vector3 size{1.0f}; // mesh extent before the transform's scale
    Vector3 offset{0.0f};
    Material material;
    bool castShadows = true;
    // Sight lines and camera placement see it (DrawnSolids); off for marks drawn flat on the ground.
    bool solid = true;
};
