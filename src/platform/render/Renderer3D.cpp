/*
 * Draws a list of items as instanced meshes lit by one sun, with an optional shadow map. Render
 * clears the target, then BuildBatches culls and sorts the items into instances_, batches_ and
 * order_, and the instances are uploaded to one shared buffer. FitShadow reads those same arrays
 * to place the light's box, so it has to run after BuildBatches. DrawBatches then walks ranges of
 * batches_: casters into the shadow map, opaque batches to the screen, and finally see-through
 * ones with blending. Meshes are built on first use and cached by MeshFor.
 */
#include "platform/render/Renderer3D.h"

#include "platform/core/Log.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/Texture.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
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

Renderer3D::Renderer3D(const Renderer3DOptions& options) {
    std::string err;
    bool built = depth_.Build(kDepthVertex, kDepthFragment, err);
    // Builds the four variants as lit_[textured][shadowed]. Both loops stop at the first failure,
    // so err still holds that program's message.
    for (int t = 0; t < 2 && built; ++t) {
        for (int s = 0; s < 2 && built; ++s) {
            built = lit_[t][s].Build(Variant(kLitVertex, t, s).c_str(), Variant(kLitFragment, t, s).c_str(), err);
            if (built) {
                // glUniform1i writes to the program in use, and the value stays with that program.
                // Setting the sampler units once here is therefore enough: 0 for the item's
                // texture, 1 for the shadow map.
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
    // A size of zero or less leaves shadow_ null, the same state as a failed map, and FitShadow
    // then turns shadows off.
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

// Fills three arrays that must stay in step: instances_[i] was made from items[order_[i]], and
// each batch covers a consecutive run of both.
void Renderer3D::BuildBatches(const RenderView& view, std::span<const DrawItem> items) {
    instances_.clear();
    batches_.clear();
    order_.clear();
    opaqueBatches_ = 0;
    // Frustum planes of the camera (inside where dot(n, p) + d >= 0) and its forward axis for depth order.
    Matrix4x4 m = view.projection * view.view;
    glm::vec4 planes[6];
    for (int i = 0; i < 3; ++i) {
        // glm stores columns first, so this gathers row i across the columns. A point is inside
        // when -w <= x <= w, which is w + row >= 0 and w - row >= 0; the same holds for y and z.
        glm::vec4 row(m[0][i], m[1][i], m[2][i], m[3][i]);
        glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[i * 2] = w + row;
        planes[i * 2 + 1] = w - row;
    }
    for (glm::vec4& p : planes) {
        float len = glm::length(Vector3(p));
        // Unit normals make the plane test give a distance in world units, which is what the
        // comparison with an item's radius needs.
        if (len > 1e-8f) p /= len;
    }
    Vector3 forward(view.view[0][2], view.view[1][2], view.view[2][2]);

    // depth is measured along the camera's forward axis, not as the straight-line distance to the
    // eye.
    struct Entry {
        size_t index;
        int meshKey;
        bool plane;
        const Texture* texture;
        bool cast;
        bool visible;
        float depth;
    };
    std::vector<Entry> opaque, transparent;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        // A flattened matrix has no inverse and nothing to show.
        if (std::fabs(glm::determinant(glm::mat3(it.model))) < 1e-12f) continue;
        Vector3 lo, hi;
        ItemBounds(it.model, lo, hi);
        // Items whose lowest point is above the limit are left out of both passes, so they cast no
        // shadow either, and they are not counted as culled.
        if (lo.y > view.maxBottom) continue;
        Vector3 centre = 0.5f * (lo + hi);
        float radius = 0.5f * glm::length(hi - lo);
        bool visible = true;
        // Tests the sphere around the box, 0.866 in radius for a unit cube. An item is dropped
        // only when wholly behind one plane, so some just off screen are kept but none whose box
        // is in view is lost.
        for (const glm::vec4& p : planes) visible = visible && glm::dot(Vector3(p), centre) + p.w >= -radius;
        bool opaqueItem = it.color.a >= kOpaqueAlpha;
        // A floor is a receiver only: nothing lies under it, and it would fill the whole shadow map.
        bool cast = opaqueItem && it.castShadow && it.mesh != MeshKind::Plane;
        // A caster outside the view is kept, since its shadow may still fall inside it.
        if (!visible && !cast) {
            stats_.culled++;
            continue;
        }
        Entry e{i,       MeshKey(it.mesh, it.capsuleAspect),  it.mesh == MeshKind::Plane, it.texture, cast,
                visible, glm::dot(centre - view.eye, forward)};
        (opaqueItem ? opaque : transparent).push_back(e);
        if (!visible) stats_.culled++;
    }
    std::sort(opaque.begin(), opaque.end(), [](const Entry& x, const Entry& y) {
        // Planes (floors, the ground) last: by then most of their pixels are hidden and skipped by the depth test.
        if (x.plane != y.plane) return y.plane;
        // Mesh, texture and cast flag come before depth so that items able to share a draw end up
        // side by side. Nearest-first order therefore holds only inside such a group.
        if (x.meshKey != y.meshKey) return x.meshKey < y.meshKey;
        // std::less gives a consistent order for unrelated pointers, which a plain < does not
        // promise.
        if (x.texture != y.texture) return std::less<const Texture*>()(x.texture, y.texture);
        if (x.cast != y.cast) return x.cast;
        // In a batch: what the camera sees first, nearest first; then casters it does not see (shadow pass only).
        if (x.visible != y.visible) return x.visible;
        if (x.depth != y.depth) return x.depth < y.depth;
        // The index settles ties, so equal items keep the same order from frame to frame.
        return x.index < y.index;
    });
    std::erase_if(transparent, [](const Entry& e) { return !e.visible; });
    std::sort(transparent.begin(), transparent.end(), [](const Entry& x, const Entry& y) {
        return x.depth != y.depth ? x.depth > y.depth : x.index < y.index;
    });

    auto emit = [&](const Entry& e, bool allowMerge) {
        const DrawItem& it = items[e.index];
        order_.push_back(e.index);
        Instance inst;
        std::memcpy(inst.model, glm::value_ptr(it.model), sizeof(inst.model));
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling.
        // It needs an invertible matrix, which the determinant check above ensures.
        glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(it.model)));
        std::memcpy(inst.normal, glm::value_ptr(n), sizeof(inst.normal));
        std::memcpy(inst.color, glm::value_ptr(it.color), sizeof(inst.color));
        inst.unlit = it.unlit ? 1.0f : 0.0f;
        instances_.push_back(inst);
        const GpuMesh* mesh = &MeshFor(it.mesh, it.capsuleAspect);
        size_t k = instances_.size() - 1;
        if (allowMerge && !batches_.empty()) {
            Batch& last = batches_.back();
            // Comparing addresses is enough because MeshFor returns one object per key. Only the
            // last batch is tried, so merging relies on the sort order.
            if (last.mesh == mesh && last.texture == it.texture && last.castShadow == e.cast) {
                last.count++;
                // Visible entries sort first within a group, so this count describes a leading
                // run. With 5 instances of which 3 are visible, the camera draws the first 3 and
                // the shadow pass all 5.
                if (e.visible) last.visibleCount++;
                return;
            }
        }
        const GpuMesh* shadowMesh = e.cast ? &MeshFor(it.mesh, it.capsuleAspect, true) : mesh;
        batches_.push_back(
            {mesh, shadowMesh, it.texture, it.mesh == MeshKind::Plane, e.cast, k, 1, e.visible ? 1u : 0u});
    };
    for (const Entry& e : opaque) emit(e, true);
    opaqueBatches_ = batches_.size();
    // See-through items keep their far-to-near order: one draw each.
    for (const Entry& e : transparent) emit(e, false);
}

// Fits an orthographic light box around what lies near the camera and returns whether a shadow
// pass is worth drawing. False means shadows are off, nothing casts, or nothing reaches the
// covered cube.
bool Renderer3D::FitShadow(const RenderView& view, const Lighting& lighting, std::span<const DrawItem> items) {
    lightViewProj_ = Matrix4x4(1.0f);
    if (!shadow_ || !lighting.shadows) return false;
    // Shadows cover a cube of side shadowDistance just in front of the camera, where they are looked at.
    Vector3 forward(view.view[0][2], view.view[1][2], view.view[2][2]);
    // A shadowDistance of 40 gives a half size of 20 and a cube centred 20 units ahead of the eye,
    // aligned to the world axes.
    float half = 0.5f * std::max(lighting.shadowDistance, 1.0f);
    Vector3 focus = view.eye + Vec3::Normalized(forward) * half;
    Vector3 clipLo = focus - Vector3(half);
    Vector3 clipHi = focus + Vector3(half);
    bool anyCaster = false;
    for (size_t k = 0; k < opaqueBatches_; ++k) anyCaster = anyCaster || batches_[k].castShadow;
    if (!anyCaster) return false;
    // An inside-out box: the first min and max replace it with real bounds.
    Vector3 lo(INFINITY), hi(-INFINITY);
    bool any = false;
    for (size_t k = 0; k < opaqueBatches_; ++k) {
        // Receivers count too: a shadow may fall on a floor far from what casts it.
        const Batch& b = batches_[k];
        for (size_t i = b.first; i < b.first + b.count; ++i) {
            Vector3 ilo, ihi;
            ItemBounds(items[order_[i]].model, ilo, ihi);
            ilo = glm::max(ilo, clipLo);
            ihi = glm::min(ihi, clipHi);
            if (glm::any(glm::greaterThan(ilo, ihi))) continue;
            lo = glm::min(lo, ilo);
            hi = glm::max(hi, ihi);
            any = true;
        }
    }
    if (!any) return false;
    Vector3 dir = Vec3::Normalized(lighting.direction);
    if (dir == Vector3(0.0f)) dir = Vector3(0, -1, 0);
    Vector3 center = 0.5f * (lo + hi);
    // Radius and centre move in whole steps so the shadow edges do not crawl as things move.
    float radius = std::max(0.5f, std::ceil(glm::length(hi - lo) * 0.5f / 0.5f) * 0.5f);
    // With the light almost vertical, the usual up vector would be nearly parallel to it and
    // lookAtLH could not form a stable basis.
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    Matrix4x4 rot = glm::lookAtLH(Vector3(0.0f), dir, up);
    Vector3 lc = Vector3(rot * glm::vec4(center, 1.0f));
    // World width of one shadow texel: radius 8 on a 1024 map gives 16 / 1024 = 0.015625. A
    // light-space x of 0.1 is then 6.4 texels and snaps to 6, or 0.09375. Render uses the same
    // size for the normal offset.
    float texel = 2.0f * radius / static_cast<float>(shadow_->size());
    shadowTexel_ = texel;
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    Matrix4x4 lightView = glm::translate(Matrix4x4(1.0f), -lc) * rot;
    // Reach far toward the sun so tall casters outside the box still throw their shadow into it.
    Matrix4x4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, -radius - 50.0f, radius);
    lightViewProj_ = proj * lightView;
    return true;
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

// Draws batches [begin, end). The shadow pass expects depth_ to be in use already; the camera pass
// picks a lit program per batch and expects Render to have set its uniforms.
void Renderer3D::DrawBatches(bool shadowPass, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
        const Batch& b = batches_[k];
        if (shadowPass && !b.castShadow) continue;
        const GpuMesh& mesh = shadowPass ? *b.shadowMesh : *b.mesh;
        BindInstances(mesh, b.first);
        if (!shadowPass) {
            // A texture without a GL name is drawn as plain colour.
            bool textured = b.texture && b.texture->id();
            const ShaderProgram& program = lit_[textured ? 1 : 0][shadowsOn_ ? 1 : 0];
            if (program.id() != currentProgram_) {
                program.Use();
                currentProgram_ = program.id();
            }
            if (textured) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, b.texture->id());
            }
            if (b.twoSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
        }
        size_t count = shadowPass ? b.count : b.visibleCount;
        if (count == 0) continue;
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount(), GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        (shadowPass ? stats_.shadowDrawCalls : stats_.drawCalls)++;
    }
}

void Renderer3D::Render(const RenderView& view, const Lighting& lighting, std::span<const DrawItem> items, int width,
                        int height) {
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the write masks, so whatever an earlier pass left must be
    // reset before clearing.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (view.clear) {
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Comes after the clear, so an empty scene or rejected shaders still leave a clean background.
    if (!ok() || items.empty() || width <= 0 || height <= 0) return;

    BuildBatches(view, items);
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

    bool shadows = FitShadow(view, lighting, items);
    if (shadows) {
        shadow_->Bind();
        glClear(GL_DEPTH_BUFFER_BIT);
        // Both sides of a mesh write shadow depth. DrawBatches sets culling again for each camera
        // batch.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths away from the light, more on steep slopes, so lit surfaces do not
        // shadow themselves.
        glPolygonOffset(1.5f, 3.0f);
        depth_.Use();
        glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
        DrawBatches(true, 0, opaqueBatches_);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
        glViewport(0, 0, width, height);
    }

    Matrix4x4 viewProj = view.projection * view.view;
    Vector3 toLight = -Vec3::Normalized(lighting.direction);
    shadowsOn_ = shadows;
    // Uniforms belong to a program, and batches may switch between textured and plain, so both
    // variants are filled in.
    for (int t = 0; t < 2; ++t) {
        const ShaderProgram& p = lit_[t][shadows ? 1 : 0];
        p.Use();
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p.Uniform("uToLight"), 1, glm::value_ptr(toLight));
        glUniform3fv(p.Uniform("uLightColor"), 1, glm::value_ptr(lighting.color));
        glUniform3fv(p.Uniform("uSkyAmbient"), 1, glm::value_ptr(lighting.skyAmbient));
        glUniform3fv(p.Uniform("uGroundAmbient"), 1, glm::value_ptr(lighting.groundAmbient));
        if (shadows) {
            glUniformMatrix4fv(p.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
            glUniform1f(p.Uniform("uNormalOffset"), shadowTexel_ * 1.5f);
            glUniform1f(p.Uniform("uShadowStrength"), Mathf::Clamp01(lighting.shadowStrength));
        }
    }
    // The loop leaves the textured variant in use, and DrawBatches compares against this to skip
    // needless switches. Changing the loop order means changing this too.
    currentProgram_ = lit_[1][shadows ? 1 : 0].id();
    if (shadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow_->texture());
    }

    DrawBatches(false, 0, opaqueBatches_);
    if (opaqueBatches_ < batches_.size()) {
        glEnable(GL_BLEND);
        // Alpha gets its own factors so the target's coverage survives: 0.5 over 1 gives 0.5 + 0.5
        // = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through items are still tested against opaque depth but write none, so they do not
        // cut each other out.
        glDepthMask(GL_FALSE);
        DrawBatches(false, opaqueBatches_, batches_.size());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Keeps later index buffer binds from changing the last mesh's vertex array.
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}
