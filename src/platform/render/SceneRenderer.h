// Draws the loaded scenes: every active MeshRenderer / SkinnedMeshRenderer from the main camera, lit by the sun.
#pragma once

#include "platform/render/DrawItem.h"
#include "platform/render/Renderer3D.h"
#include "platform/render/TextureLibrary.h"

#include <vector>

class MeshRenderer;

class SceneRenderer {
public:
    SceneRenderer(Renderer3D& renderer, TextureLibrary& textures);

    // Without an active camera the frame is cleared to `noCameraColor` (nothing to look through).
    void Draw(int width, int height);

    // The draw items of every active renderer, with world matrices (no GL needed when `textures` is null).
    static void Collect(std::vector<DrawItem>& out, TextureLibrary* textures);
    // One renderer's items: its primitive, or the procedural model its `model` names.
    static void Append(const MeshRenderer& renderer, std::vector<DrawItem>& out, TextureLibrary* textures);

    Lighting lighting;
    Vector4 noCameraColor{0.05f, 0.05f, 0.07f, 1.0f};
    const std::vector<DrawItem>& lastItems() const { return items_; }

private:
    Renderer3D& renderer_;
    TextureLibrary& textures_;
    std::vector<DrawItem> items_;
};
