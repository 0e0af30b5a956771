/*
 * Turns the active mesh renderers into a flat list of draw items and hands it to the 3D renderer
 * with the main camera's view. Draw rebuilds the list each frame; Collect walks the components and
 * Append converts one of them, either into the parts of a procedural model or into a single
 * primitive. Collect and Append are static and touch no member, so a caller can use them without a
 * SceneRenderer.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/SkinnedMeshRenderer.h"
#include "platform/render/ProceduralModels.h"

#include <glm/ext/matrix_transform.hpp>

#include <string>

namespace {

MeshKind KindOf(PrimitiveMesh m) {
    switch (m) {
    case PrimitiveMesh::Box: return MeshKind::Box;
    case PrimitiveMesh::Sphere: return MeshKind::Sphere;
    case PrimitiveMesh::Capsule: return MeshKind::Capsule;
    case PrimitiveMesh::Cylinder: return MeshKind::Cylinder;
    case PrimitiveMesh::Plane: return MeshKind::Plane;
    case PrimitiveMesh::Cone: return MeshKind::Cone;
    }
    // Reached only by a value outside the enumerators, which falls back to a box.
    return MeshKind::Box;
}

// The procedural model a renderer asks for, when MeshRenderer carries a `model` name.
template <class R> std::string ModelName(const R& r) {
    // The requires test depends on R, so a renderer type without a model member still compiles and
    // yields an empty name.
    if constexpr (requires { r.model; })
        return std::string(r.model);
    else
        return {};
}

} // namespace

SceneRenderer::SceneRenderer(Renderer3D& renderer, TextureLibrary& textures)
    : renderer_(renderer), textures_(textures) {}

void SceneRenderer::Append(const MeshRenderer& r, std::vector<DrawItem>& out, TextureLibrary* textures) {
    // The offset is in the renderer's local space, so the transform rotates and scales it too.
    Matrix4x4 world = r.transform().localToWorldMatrix() * glm::translate(Matrix4x4(1.0f), r.offset);
    const Texture* texture = nullptr;
    if (textures && !r.material.texture.empty()) texture = textures->Get(r.material.texture);
    if (std::string model = ModelName(r); !model.empty()) {
        // A name that finds no model falls through to the plain primitive below.
        if (const auto* parts = ProceduralModels::Find(model)) {
            size_t first = out.size();
            ProceduralModels::Append(*parts, world, r.size, r.material.color, r.castShadows, out);
            for (size_t i = first; i < out.size(); ++i) out[i].unlit = r.material.unlit;
            return;
        }
    }
    DrawItem d;
    d.mesh = KindOf(r.mesh);
    Vector3 size = r.size;
    // A plane has no thickness to scale; keep its matrix invertible.
    if (d.mesh == MeshKind::Plane && size.y == 0.0f) size.y = 1.0f;
    d.model = world * glm::scale(Matrix4x4(1.0f), size);
    d.color = r.material.color;
    d.texture = texture;
    d.castShadow = r.castShadows;
    d.unlit = r.material.unlit;
    if (d.mesh == MeshKind::Capsule) {
        // Column lengths are the axis sizes in world units, transform scale included: an unscaled
        // size of (0.5, 1.8, 0.5) gives 1.8 / 0.5 = 3.6. A near-zero diameter would blow up the
        // division, so it gets 2.
        float diameter = glm::length(Vector3(d.model[0]));
        d.capsuleAspect = diameter > 1e-6f ? glm::length(Vector3(d.model[1])) / diameter : 2.0f;
    }
    out.push_back(d);
}

void SceneRenderer::Collect(std::vector<DrawItem>& out, TextureLibrary* textures) {
    // SkinnedMeshRenderer derives from MeshRenderer, so one walk finds both.
    Engine::ForEachActiveComponent<MeshRenderer>([&](MeshRenderer& r) {
        if (!r.isDestroyed()) Append(r, out, textures);
    });
}

void SceneRenderer::Draw(int width, int height) {
    items_.clear();
    Camera* cam = Camera::main();
    if (!cam) {
        RenderView blank;
        blank.clearColor = noCameraColor;
        renderer_.Render(blank, lighting, {}, width, height);
        return;
    }
    Collect(items_, &textures_);
    float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    RenderView view;
    view.view = cam->viewMatrix();
    view.projection = cam->projectionMatrix(aspect);
    view.eye = cam->transform().position();
    view.clearColor = cam->backgroundColor;
    renderer_.Render(view, lighting, items_, width, height);
}
