// One thing the 3D pass draws: a primitive mesh placed by a world matrix, with a colour and an optional texture.
#pragma once

#include "platform/core/Math.h"

class Texture;

// Unit primitives: every kind fits the cube [-0.5, 0.5]^3 (the plane lies at y = 0), so a model matrix that
// scales by a size gives an object of exactly that size.
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Cone };

struct DrawItem {
    MeshKind mesh = MeshKind::Box;
    Matrix4x4 model{1.0f};
    Vector4 color{1.0f};
    // Not owned; lives in a TextureLibrary (or any owner that outlasts the frame).
    const Texture* texture = nullptr;
    // Capsules only: height over diameter of the intended shape, so the caps stay round under the scale.
    float capsuleAspect = 2.0f;
    bool castShadow = true;
    // Shown in its own colour, untouched by light and shadow.
    bool unlit = false;
};
