// What the renderer draws for an object: a primitive mesh with a material (colour, optional texture).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Cone };

struct Material {
    std::string name = "Default";
    Vector4 color{0.8f, 0.8f, 0.8f, 1.0f};
    std::string texture; // asset name of a PNG, empty for none
    bool unlit = false;
};

class MeshRenderer : public Component {
    HM_COMPONENT(MeshRenderer)
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Vector3 size{1.0f}; // mesh extent before the transform's scale
    Vector3 offset{0.0f};
    Material material;
    bool castShadows = true;
};

// Stand-in for a rigged body: the same drawing, its material swapped per character.
class SkinnedMeshRenderer : public MeshRenderer {
    HM_COMPONENT(SkinnedMeshRenderer)
};
