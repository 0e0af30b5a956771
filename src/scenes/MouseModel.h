// A procedural mouse made of primitive parts. The model is the mouse object's first child and the body (a
// SkinnedMeshRenderer carrying the character's material) is the model's first child, so play can dress it.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Material.h"
#include "platform/core/SkinnedMeshRenderer.h"

class MouseModel {
public:
    // Builds "Model" under `mouse` (about 1 unit long along +z, standing on y = 0); returns the model object.
    static GameObject& Build(GameObject& mouse, const Material& bodyMaterial);
    // The body renderer of a mouse built here (first child of the first child), or nullptr.
    static SkinnedMeshRenderer* Body(GameObject& mouse);

    static constexpr int kCharacters = 3;
    // The three characters' fur: grey house mouse, brown field mouse, white mouse.
    static Material CharacterMaterial(int index);
};
