// The forward 3D pass: DrawItems lit by one sun and a sky/ground ambient, with a cheap shadow map.
// Items of the same mesh and texture go out as one instanced draw; see-through items are blended last.
#pragma once

#include "platform/render/DrawItem.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/RenderView.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShadowMap.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Renderer3DOptions {
    int shadowMapSize = 768;
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int shadowDrawCalls = 0;
    int culled = 0; // items outside the camera's view
};

class Renderer3D {
public:
    // Needs a current GL 3.3 context. Check ok(): a driver that rejects the shaders leaves error() set.
    explicit Renderer3D(const Renderer3DOptions& options = {});
    ~Renderer3D();
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Draws into the default framebuffer's bottom-left width x height pixels.
    void Render(const RenderView& view, const Lighting& lighting, std::span<const DrawItem> items, int width,
                int height);
    const RenderStats& stats() const { return stats_; }
    // The sun's view-projection of the last frame (identity when it drew no shadows).
    const Matrix4x4& lightViewProjection() const { return lightViewProj_; }

private:
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float unlit;
    };
    struct Batch {
        const GpuMesh* mesh;
        const GpuMesh* shadowMesh;
        const Texture* texture;
        bool twoSided;
        bool castShadow;
        size_t first;
        size_t count;        // every instance (the shadow pass)
        size_t visibleCount; // the first ones, inside the camera's view (the main pass)
    };

    const GpuMesh& MeshFor(MeshKind kind, float capsuleAspect, bool coarse = false);
    void BuildBatches(const RenderView& view, std::span<const DrawItem> items);
    bool FitShadow(const RenderView& view, const Lighting& lighting, std::span<const DrawItem> items);
    void BindInstances(const GpuMesh& mesh, size_t first) const;
    void DrawBatches(bool shadowPass, size_t begin, size_t end);

    std::string error_;
    ShaderProgram lit_[2][2]; // [textured][shadowed]
    ShaderProgram depth_;
    std::unique_ptr<ShadowMap> shadow_;
    std::map<int, std::unique_ptr<GpuMesh>> meshes_;
    GLuint instanceBuffer_ = 0;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    size_t opaqueBatches_ = 0;
    std::vector<size_t> order_;
    Matrix4x4 lightViewProj_{1.0f};
    float shadowTexel_ = 0.0f;
    bool shadowsOn_ = false;
    GLuint currentProgram_ = 0;
    RenderStats stats_;
};
