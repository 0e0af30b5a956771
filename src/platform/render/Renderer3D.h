// The forward 3D pass: DrawItems lit by one sun and a sky/ground ambient, with a cheap shadow map.
// Items of the same mesh and texture go out as one instanced draw; see-through items are blended last.
#pragma once

#include "platform/render/DrawItem.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/RenderView.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/ShadowReach.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Renderer3DOptions {
    int shadowMapSize = 768;
    // Works out where the sun's shadows can land (ShadowReach): the map gets only casters whose shadow reaches
    // something on screen, and the shadow lookup runs only on what such a shadow reaches. Off looks the map up
    // on every lit pixel and draws every caster into it (the same picture at a higher price).
    bool shadowReach = true;
    // Keeps the shadow map from frame to frame, drawing again only where casters moved, came or went. The map's
    // centre then moves in steps of a 24th of its side, its texels 4% larger, so that it stays put while the
    // camera moves a little. Off fits and draws the map afresh every frame.
    bool keepShadowMap = true;
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int shadowDrawCalls = 0;
    int culled = 0;       // items outside the camera's view
    int shadowTexels = 0; // texels of the shadow map drawn again this frame (0: kept as it was)
    int pieces = 0;       // scissored draws of the receivers drawn in pieces (their batch counts once in drawCalls)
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
    // An item kept for this frame: where it is, and what it takes part in.
    struct Entry {
        size_t index = 0;
        int meshKey = 0;
        bool plane = false;
        const Texture* texture = nullptr;
        bool opaque = true;
        bool unlit = false;
        bool boxy = false; // an upright box or plane: its faces are its bounds' faces
        bool cast = false;
        bool visible = false;
        float depth = 0.0f;
        Vector3 lo{0.0f}, hi{0.0f};
        bool shadowed = false;          // looks the shadow map up
        bool split = false;             // drawn in pieces: the lookup only in the cells of `reach`
        ShadowReach::Cells covered = 0; // screen cells it covers
        ShadowReach::Cells reach = 0;   // ... where a shadow can land on it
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
        bool shadowed = false;
        bool split = false; // one receiver, drawn cell run by cell run
        ShadowReach::Cells covered = 0;
        ShadowReach::Cells reach = 0;
    };

    // What went into the shadow map, to tell next frame what changed.
    struct CasterRecord {
        size_t item;
        int meshKey;
        Matrix4x4 model;
        Vector3 lo, hi;
    };

    const GpuMesh& MeshFor(MeshKind kind, float capsuleAspect, bool coarse = false);
    void Gather(const RenderView& view, std::span<const DrawItem> items);
    bool FitShadow(const RenderView& view, const Lighting& lighting);
    // Which casters go into the map and which receivers look it up; false when no shadow shows on screen.
    bool ClassifyShadows(const RenderView& view, const Lighting& lighting);
    void BuildBatches(std::span<const DrawItem> items);
    // The shadow map's texels under a world box, as x0, y0, x1, y1.
    glm::ivec4 MapRect(const Vector3& lo, const Vector3& hi) const;
    void DrawShadowMap(std::span<const DrawItem> items);
    void BindInstances(const GpuMesh& mesh, size_t first) const;
    void UseLit(bool textured, bool shadowed);
    void DrawPieces(const Batch& b, bool textured, int width, int height);
    void DrawBatches(bool shadowPass, size_t begin, size_t end, int width, int height);

    Renderer3DOptions options_;
    std::string error_;
    ShaderProgram lit_[2][2]; // [textured][shadowed]
    ShaderProgram depth_;
    std::unique_ptr<ShadowMap> shadow_;
    std::map<int, std::unique_ptr<GpuMesh>> meshes_;
    GLuint instanceBuffer_ = 0;
    std::vector<Entry> entries_;
    std::vector<CasterRecord> casters_, keptCasters_;
    Matrix4x4 keptLightViewProj_{1.0f};
    struct Fit {
        Matrix4x4 rot{1.0f};
        Vector3 center{0.0f}; // in the sun's view
        float radius = 0.0f;
    } keptFit_;
    bool mapKept_ = false;
    std::vector<size_t> scratch_;
    ShadowReach reach_;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    size_t opaqueBatches_ = 0;
    std::vector<size_t> order_;
    Matrix4x4 lightViewProj_{1.0f};
    float shadowTexel_ = 0.0f;
    Vector3 lightBoxLo_{0.0f}, lightBoxHi_{0.0f}; // world box around the shadow map's volume
    bool shadowsOn_ = false;
    GLuint currentProgram_ = 0;
    RenderStats stats_;
};
