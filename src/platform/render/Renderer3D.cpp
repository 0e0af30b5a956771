#include "platform/render/Renderer3D.h"

#include "platform/core/Log.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/Texture.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Lighting is worked out per vertex (the meshes are coarse and the sun is one direction) so each pixel only
// interpolates two colours, the shadow coordinate and maybe a uv: the software rasteriser pays per pixel for
// every value it interpolates. Variants come from the TEXTURED and SHADOWED defines.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iUnlit;
uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 vAmbient; // colour under ambient light, and alpha
out vec3 vDirect;  // what the sun adds where it is not blocked
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef SHADOWED
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vShadow;
#endif
void main() {
    vec4 world = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iN0, iN1, iN2) * aNormal);
    gl_Position = uViewProj * world;
    if (iUnlit > 0.5) {
        vAmbient = iColor;
        vDirect = vec3(0.0);
    } else {
        vAmbient = vec4(iColor.rgb * mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5), iColor.a);
        vDirect = iColor.rgb * uLightColor * max(dot(n, uToLight), 0.0);
    }
#ifdef TEXTURED
    vUv = vec2(aUv.x, 1.0 - aUv.y);
#endif
#ifdef SHADOWED
    vec4 ls = uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0);
    vShadow = ls.xyz * 0.5 + 0.5;
#endif
}
)";

// Unlit vertices carry a zero vDirect, so they skip the shadow lookup altogether. So does a point
// at or past the far side of the light's box (z of 1 or more), which counts as fully lit.
const char* kLitFragment = R"(
in vec4 vAmbient;
in vec3 vDirect;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef SHADOWED
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif
out vec4 fragColor;
void main() {
    // The back of a two-sided plane faces away from the sun.
    vec3 direct = gl_FrontFacing ? vDirect : vec3(0.0);
#ifdef SHADOWED
    // One linearly filtered compare is already 2x2 percentage-closer filtering. More taps, or a larger map,
    // cost the software rasteriser a sixth to a half of a frame again: the shadow box is kept tight instead.
    if (vShadow.z < 1.0 && direct != vec3(0.0))
        direct *= mix(1.0, texture(uShadowMap, vShadow), uShadowStrength);
#endif
    vec4 c = vec4(vAmbient.rgb + direct, vAmbient.a);
#ifdef TEXTURED
    c *= texture(uTexture, vUv);
#endif
    fragColor = c;
}
)";

// GLSL wants the #version line before anything else, so the lit bodies carry none and the defines
// are slotted in between.
std::string Variant(const char* body, bool textured, bool shadowed) {
    std::string s = "#version 330 core\n";
    if (textured) s += "#define TEXTURED 1\n";
    if (shadowed) s += "#define SHADOWED 1\n";
    return s + body;
}

// Uses the same locations as kLitVertex for position and model matrix, so BindInstances can feed
// both passes without knowing which program is bound.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// An alpha of 254/255 (about 0.996) falls below this and is blended; only a practically full alpha
// takes the opaque path.
constexpr float kOpaqueAlpha = 0.999f;

// The last three digits hold the capsule's aspect in quarters: 2.3 * 4 = 9.2 rounds to 9. The
// clamp keeps that part within 4 to 64, which leaves room for the 500 that MeshFor adds for coarse
// meshes. Other kinds get 0.
int MeshKey(MeshKind kind, float capsuleAspect) {
    int q = 0;
    // Capsules come in quarter steps of aspect, which is as fine as anyone can see.
    if (kind == MeshKind::Capsule) q = static_cast<int>(std::lround(std::clamp(capsuleAspect, 1.0f, 16.0f) * 4.0f));
    return static_cast<int>(kind) * 1000 + q;
}

// The shadow fit's centre moves in steps of this share of the map's side (32 texels of a 768 map); the texels
// grow by as much.
constexpr float kFitStep = 1.0f / 24.0f;

// A kept shadow fit may be this much larger than a new one before it gives way.
constexpr float kFitSlack = 1.05f;

// Reach far toward the sun so tall casters outside the shadow box still throw their shadow into it.
constexpr float kTowardSun = 50.0f;

// Receivers over at least this many of the shadow reach's screen cells are drawn in pieces.
constexpr int kSplitCells = 6;

// Whether the matrix keeps every axis on an axis (turns by quarter turns at most), so a box stays its own box.
bool AxisAligned(const Matrix4x4& m) {
    for (int c = 0; c < 3; ++c) {
        Vector3 v = glm::abs(Vector3(m[c]));
        float big = std::max({v.x, v.y, v.z});
        if (v.x + v.y + v.z > big * (1.0f + 1e-5f)) return false;
    }
    return true;
}

bool Overlap(const Vector3& aLo, const Vector3& aHi, const Vector3& bLo, const Vector3& bHi) {
    return !glm::any(glm::greaterThan(aLo, bHi)) && !glm::any(glm::greaterThan(bLo, aHi));
}

// World-space box around the unit cube placed by `m`.
void ItemBounds(const Matrix4x4& m, Vector3& lo, Vector3& hi) {
    // Column 3 is the translation; half the sum of the absolute axis columns is the box's half
    // size. A unit cube turned 45 degrees about Y gives 0.5 * (0.707 + 0.707) = 0.707 in x and z,
    // and 0.5 in y. Geometry reaching outside the unit cube would not be covered, and could be
    // culled while still in view.
    Vector3 c(m[3]);
    Vector3 e = 0.5f * (glm::abs(Vector3(m[0])) + glm::abs(Vector3(m[1])) + glm::abs(Vector3(m[2])));
    lo = c - e;
    hi = c + e;
}

} // namespace

Renderer3D::Renderer3D(const Renderer3DOptions& options) : options_(options) {
    std::string err;
    bool built = depth_.Build(kDepthVertex, kDepthFragment, err);
    for (int t = 0; t < 2 && built; ++t) {
        for (int s = 0; s < 2 && built; ++s) {
            built = lit_[t][s].Build(Variant(kLitVertex, t, s).c_str(), Variant(kLitFragment, t, s).c_str(), err);
            if (built) {
                lit_[t][s].Use();
                if (t) glUniform1i(lit_[t][s].Uniform("uTexture"), 0);
                if (s) glUniform1i(lit_[t][s].Uniform("uShadowMap"), 1);
            }
        }
    }
    if (!built) {
        error_ = "3D shaders rejected by the driver: " + err;
        Log::Error(error_);
        return;
    }
    glGenBuffers(1, &instanceBuffer_);
    if (options.shadowMapSize > 0) {
        shadow_ = std::make_unique<ShadowMap>(options.shadowMapSize);
        if (!shadow_->valid()) {
            Log::Warning("shadow map unavailable on this driver; drawing without shadows");
            shadow_.reset();
        }
    }
}

Renderer3D::~Renderer3D() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

// Looks the mesh up by key and builds it when missing. The aspect is recovered from the key, so
// every capsule sharing a key gets the same shape: 2.3 becomes 9, then 9 / 4 = 2.25. Each mesh is
// held through its own pointer, so the addresses kept in batches_ stay valid while the map grows.
const GpuMesh& Renderer3D::MeshFor(MeshKind kind, float capsuleAspect, bool coarse) {
    int base = MeshKey(kind, capsuleAspect);
    int key = base + (coarse ? 500 : 0);
    auto it = meshes_.find(key);
    if (it == meshes_.end()) {
        float aspect = static_cast<float>(base % 1000) / 4.0f;
        MeshData data = coarse ? MeshGenerator::MakeCoarse(kind, aspect) : MeshGenerator::Make(kind, aspect);
        it = meshes_.emplace(key, std::make_unique<GpuMesh>(data)).first;
    }
    return *it->second;
}

void Renderer3D::Gather(const RenderView& view, std::span<const DrawItem> items) {
    entries_.clear();
    // Frustum planes of the camera (inside where dot(n, p) + d >= 0) and its forward axis for depth order.
    Matrix4x4 m = view.projection * view.view;
    glm::vec4 planes[6];
    for (int i = 0; i < 3; ++i) {
        glm::vec4 row(m[0][i], m[1][i], m[2][i], m[3][i]);
        glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[i * 2] = w + row;
        planes[i * 2 + 1] = w - row;
    }
    for (glm::vec4& p : planes) {
        float len = glm::length(Vector3(p));
        if (len > 1e-8f) p /= len;
    }
    Vector3 forward(view.view[0][2], view.view[1][2], view.view[2][2]);
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        // A flattened matrix has no inverse and nothing to show.
        if (std::fabs(glm::determinant(glm::mat3(it.model))) < 1e-12f) continue;
        Entry e;
        ItemBounds(it.model, e.lo, e.hi);
        if (e.lo.y > view.maxBottom) continue;
        Vector3 centre = 0.5f * (e.lo + e.hi);
        float radius = 0.5f * glm::length(e.hi - e.lo);
        e.visible = true;
        for (const glm::vec4& p : planes) e.visible = e.visible && glm::dot(Vector3(p), centre) + p.w >= -radius;
        e.opaque = it.color.a >= kOpaqueAlpha;
        // A floor is a receiver only: nothing lies under it, and it would fill the whole shadow map.
        e.cast = e.opaque && it.castShadow && it.mesh != MeshKind::Plane;
        // See-through items out of view are not drawn at all.
        if (!e.visible && !e.cast) {
            stats_.culled++;
            continue;
        }
        if (!e.visible) stats_.culled++;
        e.index = i;
        e.meshKey = MeshKey(it.mesh, it.capsuleAspect);
        e.plane = it.mesh == MeshKind::Plane;
        e.texture = it.texture;
        e.unlit = it.unlit;
        e.boxy = (it.mesh == MeshKind::Box || it.mesh == MeshKind::Plane) && AxisAligned(it.model);
        e.depth = glm::dot(centre - view.eye, forward);
        entries_.push_back(e);
    }
}

bool Renderer3D::FitShadow(const RenderView& view, const Lighting& lighting) {
    lightViewProj_ = Matrix4x4(1.0f);
    if (!shadow_ || !lighting.shadows) return false;
    // Shadows cover a cube of side shadowDistance just in front of the camera, where they are looked at.
    Vector3 forward(view.view[0][2], view.view[1][2], view.view[2][2]);
    float half = 0.5f * std::max(lighting.shadowDistance, 1.0f);
    Vector3 focus = view.eye + Vec3::Normalized(forward) * half;
    Vector3 clipLo = focus - Vector3(half);
    Vector3 clipHi = focus + Vector3(half);
    bool anyCaster = false;
    for (const Entry& e : entries_) anyCaster = anyCaster || e.cast;
    if (!anyCaster) return false;
    Vector3 lo(INFINITY), hi(-INFINITY);
    bool any = false;
    for (const Entry& e : entries_) {
        // Receivers count too: a shadow may fall on a floor far from what casts it.
        if (!e.opaque) continue;
        Vector3 ilo = glm::max(e.lo, clipLo);
        Vector3 ihi = glm::min(e.hi, clipHi);
        if (glm::any(glm::greaterThan(ilo, ihi))) continue;
        lo = glm::min(lo, ilo);
        hi = glm::max(hi, ihi);
        any = true;
    }
    if (!any) return false;
    Vector3 dir = Vec3::Normalized(lighting.direction);
    if (dir == Vector3(0.0f)) dir = Vector3(0, -1, 0);
    Vector3 center = 0.5f * (lo + hi);
    // Radius and centre move in whole steps so the shadow edges do not crawl as things move.
    float radius = std::max(0.5f, std::ceil(glm::length(hi - lo) * 0.5f / 0.5f) * 0.5f);
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    Matrix4x4 rot = glm::lookAtLH(Vector3(0.0f), dir, up);
    Vector3 lc = Vector3(rot * glm::vec4(center, 1.0f));
    float size = static_cast<float>(shadow_->size());
    if (options_.keepShadowMap) {
        // The centre moves in steps of a share of the map, so the map stays put (and can be kept) while the
        // camera moves a little; the map grows by half a step to cover what a step leaves out.
        radius /= 1.0f - kFitStep;
        float step = kFitStep * 2.0f * radius;
        lc = glm::round(lc / step) * step;
        // The last fit stays while it still holds everything and is hardly larger than a new one would be.
        if (keptFit_.radius >= radius && keptFit_.radius <= radius * kFitSlack && keptFit_.rot == rot) {
            bool holds = true;
            for (int i = 0; i < 8 && holds; ++i) {
                Vector3 p((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
                Vector3 q = Vector3(rot * glm::vec4(p, 1.0f)) - keptFit_.center;
                float r = keptFit_.radius;
                holds = std::fabs(q.x) <= r && std::fabs(q.y) <= r && q.z <= r && q.z >= -r - kTowardSun;
            }
            if (holds) {
                lc = keptFit_.center;
                radius = keptFit_.radius;
            }
        }
        keptFit_ = {rot, lc, radius};
    }
    float texel = 2.0f * radius / size;
    shadowTexel_ = texel;
    if (!options_.keepShadowMap) {
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
    }
    Matrix4x4 lightView = glm::translate(Matrix4x4(1.0f), -lc) * rot;
    Matrix4x4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, -radius - kTowardSun, radius);
    lightViewProj_ = proj * lightView;
    // The world box around what the map covers: the only place a shadow can show.
    Matrix4x4 toWorld = glm::inverse(lightView);
    lightBoxLo_ = Vector3(INFINITY);
    lightBoxHi_ = Vector3(-INFINITY);
    for (int i = 0; i < 8; ++i) {
        glm::vec4 c((i & 1) ? radius : -radius, (i & 2) ? radius : -radius, (i & 4) ? radius : -radius - kTowardSun,
                    1.0f);
        Vector3 w(toWorld * c);
        lightBoxLo_ = glm::min(lightBoxLo_, w);
        lightBoxHi_ = glm::max(lightBoxHi_, w);
    }
    return true;
}

bool Renderer3D::ClassifyShadows(const RenderView& view, const Lighting& lighting) {
    Vector3 dir = Vec3::Normalized(lighting.direction);
    if (dir == Vector3(0.0f)) dir = Vector3(0, -1, 0);
    // With the sun above, what lies no higher than the lowest top in the map throws its shadow only below that
    // top, onto the buried sides of the lowest things: the ground and the floors need not cast.
    if (dir.y < -0.1f) {
        float lowestTop = INFINITY;
        for (const Entry& e : entries_)
            if (e.opaque && Overlap(e.lo, e.hi, lightBoxLo_, lightBoxHi_)) lowestTop = std::min(lowestTop, e.hi.y);
        for (Entry& e : entries_)
            if (e.cast && e.hi.y <= lowestTop + shadowTexel_) e.cast = false;
    }
    // Lookups spread over the filter's texels and the offsets that keep surfaces from shadowing themselves.
    reach_.Begin(dir, lightBoxLo_, lightBoxHi_, 3.0f * shadowTexel_, view.projection * view.view);
    std::vector<size_t>& casterEntries = scratch_;
    casterEntries.clear();
    for (size_t k = 0; k < entries_.size(); ++k) {
        if (!entries_[k].cast) continue;
        reach_.AddCaster(entries_[k].lo, entries_[k].hi, k);
        casterEntries.push_back(k);
    }
    bool anyShadowed = false;
    for (size_t k = 0; k < entries_.size(); ++k) {
        Entry& e = entries_[k];
        if (!e.visible || e.unlit) continue;
        e.covered = reach_.Covered(e.lo, e.hi);
        int faces = e.boxy ? ShadowReach::LitFacesSeen(e.lo, e.hi, -dir, view.eye) : ShadowReach::kWholeBox;
        e.reach = e.covered ? reach_.Reach(e.lo, e.hi, k, faces) & e.covered : 0;
        e.shadowed = e.reach != 0;
        // A receiver over much of the screen is drawn in pieces, the shadow lookup only in the cells it needs.
        e.split = e.shadowed && e.opaque && e.reach != e.covered && std::popcount(e.covered) >= kSplitCells;
        anyShadowed = anyShadowed || e.shadowed;
    }
    // A caster whose shadow reaches nothing on screen is left out of the map.
    for (size_t c = 0; c < casterEntries.size(); ++c)
        if (!reach_.used(c)) entries_[casterEntries[c]].cast = false;
    return anyShadowed;
}

void Renderer3D::BuildBatches(std::span<const DrawItem> items) {
    instances_.clear();
    batches_.clear();
    order_.clear();
    opaqueBatches_ = 0;
    std::vector<Entry> opaque, transparent;
    for (const Entry& e : entries_) (e.opaque ? opaque : transparent).push_back(e);
    std::sort(opaque.begin(), opaque.end(), [](const Entry& x, const Entry& y) {
        // Planes (floors, the ground) last: by then most of their pixels are hidden and skipped by the depth test.
        if (x.plane != y.plane) return y.plane;
        if (x.meshKey != y.meshKey) return x.meshKey < y.meshKey;
        if (x.texture != y.texture) return std::less<const Texture*>()(x.texture, y.texture);
        if (x.cast != y.cast) return x.cast;
        if (x.shadowed != y.shadowed) return x.shadowed;
        if (x.split != y.split) return y.split;
        // In a batch: what the camera sees first, nearest first; then casters it does not see (shadow pass only).
        if (x.visible != y.visible) return x.visible;
        if (x.depth != y.depth) return x.depth < y.depth;
        return x.index < y.index;
    });
    std::sort(transparent.begin(), transparent.end(), [](const Entry& x, const Entry& y) {
        return x.depth != y.depth ? x.depth > y.depth : x.index < y.index;
    });

    auto emit = [&](const Entry& e, bool allowMerge) {
        const DrawItem& it = items[e.index];
        order_.push_back(e.index);
        Instance inst;
        std::memcpy(inst.model, glm::value_ptr(it.model), sizeof(inst.model));
        glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(it.model)));
        std::memcpy(inst.normal, glm::value_ptr(n), sizeof(inst.normal));
        std::memcpy(inst.color, glm::value_ptr(it.color), sizeof(inst.color));
        inst.unlit = it.unlit ? 1.0f : 0.0f;
        instances_.push_back(inst);
        const GpuMesh* mesh = &MeshFor(it.mesh, it.capsuleAspect);
        size_t k = instances_.size() - 1;
        if (allowMerge && !e.split && !batches_.empty()) {
            Batch& last = batches_.back();
            if (last.mesh == mesh && last.texture == it.texture && last.castShadow == e.cast &&
                last.shadowed == e.shadowed && !last.split) {
                last.count++;
                if (e.visible) last.visibleCount++;
                return;
            }
        }
        const GpuMesh* shadowMesh = e.cast ? &MeshFor(it.mesh, it.capsuleAspect, true) : mesh;
        Batch b{mesh, shadowMesh, it.texture, e.plane, e.cast, k, 1, e.visible ? 1u : 0u};
        b.shadowed = e.shadowed;
        b.split = e.split;
        b.covered = e.covered;
        b.reach = e.reach;
        batches_.push_back(b);
    };
    for (const Entry& e : opaque) emit(e, true);
    opaqueBatches_ = batches_.size();
    // See-through items keep their far-to-near order: one draw each.
    for (const Entry& e : transparent) emit(e, false);
}

// Starts a draw at instance `first` by shifting the attribute offsets, as GL 3.3 draws have no
// base instance. The pointers are stored in the mesh's vertex array and refer to the buffer bound
// at that moment, so both binds must come first. Locations and layout must match Instance and the
// vertex shaders.
void Renderer3D::BindInstances(const GpuMesh& mesh, size_t first) const {
    glBindVertexArray(mesh.vao());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(Instance);
    size_t base = first * sizeof(Instance);
    for (int c = 0; c < 4; ++c) {
        GLuint loc = 3 + c;
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, model) + c * 16));
        // A divisor of 1 advances the attribute once per instance rather than once per vertex.
        glVertexAttribDivisor(loc, 1);
    }
    for (int c = 0; c < 3; ++c) {
        GLuint loc = 7 + c;
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, normal) + c * 12));
        glVertexAttribDivisor(loc, 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glVertexAttribDivisor(10, 1);
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, unlit)));
    glVertexAttribDivisor(11, 1);
}

void Renderer3D::UseLit(bool textured, bool shadowed) {
    const ShaderProgram& program = lit_[textured ? 1 : 0][shadowed && shadowsOn_ ? 1 : 0];
    if (program.id() != currentProgram_) {
        program.Use();
        currentProgram_ = program.id();
    }
}

void Renderer3D::DrawPieces(const Batch& b, bool textured, int width, int height) {
    // The cells the receiver covers in runs along each row, a run stretched down over the rows that hold all of
    // it; first the runs that look the map up, then the rest, so the program changes once.
    using R = ShadowReach;
    auto xAt = [&](int c) { return static_cast<GLint>(static_cast<long>(c) * width / R::kColumns); };
    auto yAt = [&](int r) { return static_cast<GLint>(static_cast<long>(r) * height / R::kRows); };
    const GLsizei indices = b.mesh->indexCount();
    glEnable(GL_SCISSOR_TEST);
    for (bool shadowed : {true, false}) {
        R::Cells left = b.covered & (shadowed ? b.reach : ~b.reach);
        if (left == 0) continue;
        UseLit(textured, shadowed);
        for (int r = 0; r < R::kRows; ++r) {
            for (int c = 0; c < R::kColumns; ++c) {
                if (!(left & R::Cell(c, r))) continue;
                int end = c + 1;
                while (end < R::kColumns && (left & R::Cell(end, r))) ++end;
                R::Cells run = 0;
                for (int k = c; k < end; ++k) run |= R::Cell(k, 0);
                int last = r;
                while (last + 1 < R::kRows && ((left >> ((last + 1) * R::kColumns)) & run) == run) ++last;
                for (int row = r; row <= last; ++row) left &= ~(run << (row * R::kColumns));
                glScissor(xAt(c), yAt(r), xAt(end) - xAt(c), yAt(last + 1) - yAt(r));
                glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(b.visibleCount));
                stats_.pieces++;
                c = end;
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

void Renderer3D::DrawBatches(bool shadowPass, size_t begin, size_t end, int width, int height) {
    for (size_t k = begin; k < end; ++k) {
        const Batch& b = batches_[k];
        if (shadowPass && !b.castShadow) continue;
        size_t count = shadowPass ? b.count : b.visibleCount;
        if (count == 0) continue;
        const GpuMesh& mesh = shadowPass ? *b.shadowMesh : *b.mesh;
        BindInstances(mesh, b.first);
        if (shadowPass) {
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount(), GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(count));
            stats_.shadowDrawCalls++;
            continue;
        }
        bool textured = b.texture && b.texture->id();
        if (textured) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, b.texture->id());
        }
        if (b.twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        stats_.drawCalls++;
        if (b.split && shadowsOn_) {
            DrawPieces(b, textured, width, height);
            continue;
        }
        UseLit(textured, b.shadowed);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount(), GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    }
}

glm::ivec4 Renderer3D::MapRect(const Vector3& lo, const Vector3& hi) const {
    float size = static_cast<float>(shadow_->size());
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        Vector3 p((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        glm::vec4 c = lightViewProj_ * glm::vec4(p, 1.0f);
        float x = (c.x * 0.5f + 0.5f) * size, y = (c.y * 0.5f + 0.5f) * size;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // Two texels of slack for the rasteriser's rounding.
    auto clampTexel = [&](float v) { return static_cast<int>(std::clamp(v, 0.0f, size)); };
    return {clampTexel(std::floor(x0) - 2.0f), clampTexel(std::floor(y0) - 2.0f), clampTexel(std::ceil(x1) + 2.0f),
            clampTexel(std::ceil(y1) + 2.0f)};
}

void Renderer3D::DrawShadowMap(std::span<const DrawItem> items) {
    const int size = shadow_->size();
    casters_.clear();
    for (const Entry& e : entries_)
        if (e.cast) casters_.push_back({e.index, e.meshKey, items[e.index].model, e.lo, e.hi});
    // The map is kept from the frame before when it saw from the same place: only the part that what moved, came
    // or went touches is drawn again. A still scene draws it once, a running mouse a patch around it.
    glm::ivec4 dirty(0, 0, size, size);
    bool keep = options_.keepShadowMap && mapKept_ && keptLightViewProj_ == lightViewProj_;
    if (keep) {
        dirty = {size, size, 0, 0};
        auto touch = [&](const CasterRecord& c) {
            glm::ivec4 r = MapRect(c.lo, c.hi);
            dirty = {std::min(dirty.x, r.x), std::min(dirty.y, r.y), std::max(dirty.z, r.z), std::max(dirty.w, r.w)};
        };
        size_t i = 0, j = 0;
        while (i < keptCasters_.size() || j < casters_.size()) {
            const CasterRecord* was = i < keptCasters_.size() ? &keptCasters_[i] : nullptr;
            const CasterRecord* now = j < casters_.size() ? &casters_[j] : nullptr;
            if (was && now && was->item == now->item) {
                if (was->meshKey != now->meshKey || was->model != now->model) {
                    touch(*was);
                    touch(*now);
                }
                ++i;
                ++j;
            } else if (was && (!now || was->item < now->item)) {
                touch(*was);
                ++i;
            } else {
                touch(*now);
                ++j;
            }
        }
        if (dirty.x >= dirty.z || dirty.y >= dirty.w) {
            keptCasters_.swap(casters_);
            return;
        }
    }
    shadow_->Bind();
    bool part = keep && (dirty.z - dirty.x) * (dirty.w - dirty.y) < size * size / 2;
    if (part) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(dirty.x, dirty.y, dirty.z - dirty.x, dirty.w - dirty.y);
        stats_.shadowTexels = (dirty.z - dirty.x) * (dirty.w - dirty.y);
    } else {
        stats_.shadowTexels = size * size;
    }
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    DrawBatches(true, 0, opaqueBatches_, 0, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    keptCasters_.swap(casters_);
    keptLightViewProj_ = lightViewProj_;
    mapKept_ = true;
}

void Renderer3D::Render(const RenderView& view, const Lighting& lighting, std::span<const DrawItem> items, int width,
                        int height) {
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (view.clear) {
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (!ok() || items.empty() || width <= 0 || height <= 0) return;

    Gather(view, items);
    bool shadows = FitShadow(view, lighting);
    if (shadows && options_.shadowReach) {
        shadows = ClassifyShadows(view, lighting);
        if (!shadows) lightViewProj_ = Matrix4x4(1.0f);
    } else {
        for (Entry& e : entries_) e.shadowed = shadows;
    }
    BuildBatches(items);
    stats_.instances = static_cast<int>(instances_.size());
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    GLsizeiptr bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
    // Orphan last frame's storage so the driver need not wait for it.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Meshes wind outward in world terms; the left-handed view shows those faces clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    if (shadows) {
        DrawShadowMap(items);
        glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
        glViewport(0, 0, width, height);
    }

    Matrix4x4 viewProj = view.projection * view.view;
    Vector3 toLight = -Vec3::Normalized(lighting.direction);
    shadowsOn_ = shadows;
    for (int t = 0; t < 2; ++t) {
        for (int s = 0; s < (shadows ? 2 : 1); ++s) {
            const ShaderProgram& p = lit_[t][s];
            p.Use();
            glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(p.Uniform("uToLight"), 1, glm::value_ptr(toLight));
            glUniform3fv(p.Uniform("uLightColor"), 1, glm::value_ptr(lighting.color));
            glUniform3fv(p.Uniform("uSkyAmbient"), 1, glm::value_ptr(lighting.skyAmbient));
            glUniform3fv(p.Uniform("uGroundAmbient"), 1, glm::value_ptr(lighting.groundAmbient));
            if (s) {
                glUniformMatrix4fv(p.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
                glUniform1f(p.Uniform("uNormalOffset"), shadowTexel_ * 1.5f);
                glUniform1f(p.Uniform("uShadowStrength"), Mathf::Clamp01(lighting.shadowStrength));
            }
        }
    }
    currentProgram_ = lit_[1][shadows ? 1 : 0].id();
    if (shadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow_->texture());
    }

    DrawBatches(false, 0, opaqueBatches_, width, height);
    if (opaqueBatches_ < batches_.size()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawBatches(false, opaqueBatches_, batches_.size(), width, height);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}
