/*
 * Turns UI drawing calls into textured or plain quads, gathers them in one vertex list and sends
 * that list to GL as a single draw. Most shapes end in Quad, triangles in DrawTriangle; both ask
 * UseLook first, which flushes when the texture or the shaped flag changes, so call order is kept.
 * Clip changes flush as well, while rotation is baked into the vertices and needs no flush. Begin
 * must come before drawing and End after it, since queued quads reach the framebuffer only in
 * Flush.
 */
#include "platform/render/Renderer2D.h"

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Variants by the TEXTURED and SHAPED defines: a plain colour fills most of the UI's area, and the software
// rasteriser pays per pixel for a texture lookup, the rounded-box distance and every value interpolated.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec2 aShape;
uniform vec2 uScreen;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#if defined(SHAPED) || defined(ANY_SHAPE)
out vec2 vLocal;
out vec2 vHalf;
out vec2 vShape;
#endif
void main() {
    vColor = aColor;
#ifdef TEXTURED
    vUv = aUv;
#endif
#if defined(SHAPED) || defined(ANY_SHAPE)
    vLocal = aLocal;
    vHalf = aHalf;
    vShape = aShape;
#endif
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Distances are in pixels, negative inside the shape. With a border of 2, a pixel at d = -1 gets
// full coverage from both clamps, one at d = -3 gets 0.5 - 3 + 2 < 0 and so leaves the hole, and
// one at d = 0 is half covered. The radius is capped at the smaller half size, so an oversized one
// gives a pill or a circle. Without a shape define the quad keeps its hard edges.
const char* kFragment = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if defined(SHAPED) || defined(ANY_SHAPE)
in vec2 vLocal;
in vec2 vHalf;
in vec2 vShape;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 c = texture(uTexture, vUv) * vColor;
#else
    vec4 c = vColor;
#endif
#if defined(SHAPED) || defined(ANY_SHAPE)
#ifdef ANY_SHAPE
    if (vShape.x > 0.0 || vShape.y > 0.0)
#endif
    {
        // Signed distance to the rounded box, anti-aliased over one pixel.
        float r = min(vShape.x, min(vHalf.x, vHalf.y));
        vec2 q = abs(vLocal) - vHalf + vec2(r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        float a = clamp(0.5 - d, 0.0, 1.0);
        if (vShape.y > 0.0) a *= clamp(0.5 + d + vShape.y, 0.0, 1.0);
        c.a *= a;
    }
#endif
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// `shape`: 0 none, 1 always, 2 where the quad asks for it (the one program of Renderer2DOptions::oneProgram).
std::string Variant(const char* body, bool textured, int shape) {
    // GLSL wants the version line ahead of everything but blanks and comments, so it and the
    // defines are put before the body, which has no version of its own.
    std::string s = "#version 330 core\n";
    if (textured) s += "#define TEXTURED 1\n";
    if (shape == 1) s += "#define SHAPED 1\n";
    if (shape == 2) s += "#define ANY_SHAPE 1\n";
    return s + body;
}

// Clamps before rounding so that out-of-range colours can't wrap: 1.2 gives 255, and 0.5 gives
// 127.5, rounded to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

} // namespace

// Builds the programs for the four pairs of textured and shaped, then records the vertex layout in
// the vertex array. A rejected shader ends construction early with error_ set; the buffer names
// then stay 0, Flush drops what is queued and the destructor has no buffers to delete. The atlas
// is declared before the fonts in the class, so it already exists when they take it.
Renderer2D::Renderer2D(const Renderer2DOptions& options) : options_(options), atlas_(1024), fonts_(atlas_) {
    std::string err;
    for (int t = 0; t < 2; ++t) {
        for (int s = 0; s < 2; ++s) {
            // The one program stands in every slot.
            int shape = options_.oneProgram ? 2 : s;
            if (!programs_[t][s].Build(Variant(kVertex, t || options_.oneProgram, shape).c_str(),
                                       Variant(kFragment, t || options_.oneProgram, shape).c_str(), err)) {
                error_ = "UI shaders rejected by the driver: " + err;
                Log::Error(error_);
                return;
            }
            if (t || options_.oneProgram) {
                // glUniform1i writes to the program in use. Unit 0 matches the GL_TEXTURE0 that
                // Flush binds to, so the sampler needs setting just once.
                programs_[t][s].Use();
                glUniform1i(programs_[t][s].Uniform("uTexture"), 0);
            }
        }
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: 255 reaches the shader as 1.0, at a quarter of the size of four floats.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, hx)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, radius)));
    glBindVertexArray(0);
}

Renderer2D::~Renderer2D() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void Renderer2D::Begin(int width, int height, unsigned framebuffer) {
    framebuffer_ = framebuffer;
    // At least 1, because the vertex shader divides by the screen size.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    active_ = true;
    stats_ = {};
    vertices_.clear();
    clips_.clear();
    batchTexture_ = 0;
    batchShaped_ = false;
}

// The flush comes first, while the clip still applies. Clearing active_ then makes later Quad and
// DrawTriangle calls do nothing until the next Begin.
void Renderer2D::End() {
    Flush();
    active_ = false;
    glDisable(GL_SCISSOR_TEST);
}

void Renderer2D::ApplyClip() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& c = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    // Rounds outward so that partly covered pixels stay in: a clip from 10.4 to 20.2 becomes 10 to
    // 21, 11 pixels wide.
    auto x0 = static_cast<GLint>(std::floor(c.x)), y0 = static_cast<GLint>(std::floor(c.y));
    auto x1 = static_cast<GLint>(std::ceil(c.xMax())), y1 = static_cast<GLint>(std::ceil(c.yMax()));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Renderer2D::PushClip(const Rect& r) {
    // Quads queued so far belong to the old clip, and the scissor is set only when a batch is
    // drawn.
    Flush();
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& p = clips_.back();
        float x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
        float x1 = std::min(c.xMax(), p.xMax()), y1 = std::min(c.yMax(), p.yMax());
        // Clips that don't meet shrink to size zero instead of going negative: 0 to 100 against
        // 120 to 150 gives x0 = 120, x1 = 100 and width 0, and nothing is drawn.
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
}

void Renderer2D::PopClip() {
    // Has to run before the pop, or the queued quads would be drawn with the outer clip.
    Flush();
    if (!clips_.empty()) clips_.pop_back();
}

// Uploads the queued quads and draws them with the current look and clip. It sets the GL state it
// relies on each time, as other passes may have changed it since the last batch.
void Renderer2D::Flush() {
    if (vertices_.empty() || !ok()) {
        vertices_.clear();
        return;
    }
    size_t quads = vertices_.size() / 4;
    glBindVertexArray(vao_);
    if (quads > indexCapacityQuads_) {
        // Quad indices never vary, so the buffer is rebuilt only to grow, at least doubling: with
        // room for 5 quads, a batch of 6 makes room for 10, which is 60 indices.
        indexCapacityQuads_ = std::max(quads, indexCapacityQuads_ * 2);
        std::vector<uint32_t> idx;
        idx.reserve(indexCapacityQuads_ * 6);
        for (uint32_t q = 0; q < indexCapacityQuads_; ++q) {
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
        }
        // The vertex array bound above remembers this binding, so later flushes find the indices
        // without binding them again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    GLsizeiptr bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
    // Asking for fresh storage first lets the driver keep the old data for draws still in flight
    // rather than wait for them.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up properly in an offscreen picture: 0.5
    // drawn over an empty pixel leaves 0.5, where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ApplyClip();
    const ShaderProgram& program = programs_[batchTexture_ ? 1 : 0][batchShaped_ ? 1 : 0];
    program.Use();
    glUniform2f(program.Uniform("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
    if (batchTexture_) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batchTexture_);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    // Depth writes go back on because a masked depth buffer would also ignore a later depth clear.
    glDepthMask(GL_TRUE);
    stats_.drawCalls++;
    stats_.quads += static_cast<int>(quads);
    vertices_.clear();
}

// Queues one rectangle as four corners, counter-clockwise from the bottom left, the order the
// index pattern 0 1 2, 0 2 3 expects. Empty or fully transparent rectangles are dropped before
// they can split a batch.
void Renderer2D::Quad(const Rect& r, UvRect uv, GLuint texture, const Vector4& color, float radius, float border) {
    if (!active_ || r.width <= 0.0f || r.height <= 0.0f || color.a <= 0.0f) return;
    if (texture == 0 && options_.oneProgram) {
        // The one program always samples: a plain colour comes from the atlas's white texel.
        texture = atlas_.page(0).id();
        uv = {atlas_.whiteU(), atlas_.whiteV(), atlas_.whiteU(), atlas_.whiteV()};
    }
    // Must come before the vertices are added, since a change of look flushes the list. The one
    // program tests the shape per vertex value, so there a shape doesn't split the batch.
    UseLook(texture, (radius > 0.0f || border > 0.0f) && !options_.oneProgram);
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    uint8_t cr = ToByte(color.r), cg = ToByte(color.g), cb = ToByte(color.b), ca = ToByte(color.a);
    // Texture rows were uploaded top first, so v0 (the picture's top) goes with the rectangle's top edge.
    Vector2 p0 = Turn(r.x, r.y), p1 = Turn(r.xMax(), r.y), p2 = Turn(r.xMax(), r.yMax()), p3 = Turn(r.x, r.yMax());
    // Only the positions are turned. The local coordinates stay unrotated, so rounded corners and
    // borders turn along with the quad.
    vertices_.push_back({p0.x, p0.y, uv.u0, uv.v1, cr, cg, cb, ca, -hx, -hy, hx, hy, radius, border});
    vertices_.push_back({p1.x, p1.y, uv.u1, uv.v1, cr, cg, cb, ca, hx, -hy, hx, hy, radius, border});
    vertices_.push_back({p2.x, p2.y, uv.u1, uv.v0, cr, cg, cb, ca, hx, hy, hx, hy, radius, border});
    vertices_.push_back({p3.x, p3.y, uv.u0, uv.v0, cr, cg, cb, ca, -hx, hy, hx, hy, radius, border});
}

// Closes the batch when the next quad needs another texture or program; alternating between two
// textures therefore costs a draw call each time.
void Renderer2D::UseLook(GLuint texture, bool shaped) {
    if (texture != batchTexture_ || shaped != batchShaped_) {
        Flush();
        batchTexture_ = texture;
        batchShaped_ = shaped;
    }
}

Vector2 Renderer2D::Turn(float x, float y) const {
    if (!rotated_) return {x, y};
    // A counter-clockwise turn with y up: about (0, 0) by 90 degrees, (10, 0) goes to (0, 10).
    float dx = x - pivot_.x, dy = y - pivot_.y;
    return {pivot_.x + dx * cos_ - dy * sin_, pivot_.y + dx * sin_ + dy * cos_};
}

void Renderer2D::SetRotation(Vector2 pivot, float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    // Whole turns count as none, so 360 degrees skips the arithmetic and still lets a full-screen
    // backdrop become a clear. A second call replaces the rotation rather than adding to it.
    rotated_ = std::fabs(std::remainder(degrees, 360.0f)) > 1e-4f;
    pivot_ = pivot;
    cos_ = std::cos(a);
    sin_ = std::sin(a);
}

void Renderer2D::ClearRotation() {
    rotated_ = false;
}

void Renderer2D::DrawTriangle(Vector2 a, Vector2 b, Vector2 c, const Vector4& color, const Texture* texture,
                              Vector2 uvA, Vector2 uvB, Vector2 uvC) {
    if (!active_ || color.a <= 0.0f) return;
    GLuint id = texture ? texture->id() : 0;
    if (id == 0 && options_.oneProgram) {
        id = atlas_.page(0).id();
        uvA = uvB = uvC = {atlas_.whiteU(), atlas_.whiteV()};
    }
    // Triangles go in unshaped, and their zero radius and border also make the one program skip
    // its shape test.
    UseLook(id, false);
    uint8_t cr = ToByte(color.r), cg = ToByte(color.g), cb = ToByte(color.b), ca = ToByte(color.a);
    Vector2 pa = Turn(a.x, a.y), pb = Turn(b.x, b.y), pc = Turn(c.x, c.y);
    // A quad whose last corner repeats the third: the index pattern's second triangle vanishes.
    vertices_.push_back({pa.x, pa.y, uvA.x, uvA.y, cr, cg, cb, ca, 0, 0, 0, 0, 0, 0});
    vertices_.push_back({pb.x, pb.y, uvB.x, uvB.y, cr, cg, cb, ca, 0, 0, 0, 0, 0, 0});
    vertices_.push_back({pc.x, pc.y, uvC.x, uvC.y, cr, cg, cb, ca, 0, 0, 0, 0, 0, 0});
    vertices_.push_back({pc.x, pc.y, uvC.x, uvC.y, cr, cg, cb, ca, 0, 0, 0, 0, 0, 0});
}

void Renderer2D::DrawRadialFilled(const Rect& r, float amount, const Texture* texture, const Vector4& tint) {
    amount = Mathf::Clamp01(amount);
    if (amount <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    Vector2 c = r.center();
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // The point on the rectangle's edge in the direction of `angle` (0 straight down, growing clockwise).
    auto edge = [&](float angle) {
        float a = angle * Mathf::Deg2Rad;
        Vector2 d(-std::sin(a), -std::cos(a));
        // The nearer of the vertical and horizontal sides ends the ray. In a square of half size
        // 50 at 45 degrees both lie about 70.7 away, which is the corner. A direction almost
        // parallel to a side gets a huge distance instead of a division by nearly zero.
        float t = std::min(std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e9f,
                           std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e9f);
        return c + d * t;
    };
    // Between a corner and the next, the edge is straight: the sweep's corners are the only extra points.
    float cornerAngle = std::atan2(hw, hh) * Mathf::Rad2Deg;
    std::vector<float> angles{0.0f};
    for (float k : {cornerAngle, 180.0f - cornerAngle, 180.0f + cornerAngle, 360.0f - cornerAngle})
        if (k < amount * 360.0f) angles.push_back(k);
    angles.push_back(amount * 360.0f);
    // Screen y grows up while v starts at the picture's top row, hence the flip.
    auto uvOf = [&](Vector2 p) { return Vector2((p.x - r.x) / r.width, 1.0f - (p.y - r.y) / r.height); };
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vector2 a = edge(angles[i]), b = edge(angles[i + 1]);
        DrawTriangle(c, a, b, tint, texture, uvOf(c), uvOf(a), uvOf(b));
    }
}

// True when a rectangle would overwrite each pixel of the screen. A clip, a rotation or rounded
// corners could leave some uncovered, and alpha is judged as the byte that would be stored, so
// 0.999 counts as opaque.
bool Renderer2D::HidesScreen(const Rect& r, const Vector4& color, float cornerRadius) const {
    return active_ && clips_.empty() && !rotated_ && cornerRadius <= 0.0f && ToByte(color.a) == 255 && r.x <= 0.0f &&
           r.y <= 0.0f && r.xMax() >= static_cast<float>(width_) && r.yMax() >= static_cast<float>(height_);
}

void Renderer2D::ClearTo(const Vector4& color) {
    vertices_.clear(); // all of it lies under the new colour
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor, and the last flush may have left one on even though the clip
    // stack is now empty.
    glDisable(GL_SCISSOR_TEST);
    // The same bytes the quad would have written.
    auto unit = [](float c) { return static_cast<float>(ToByte(c)) / 255.0f; };
    glClearColor(unit(color.r), unit(color.g), unit(color.b), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    stats_.clears++;
}

void Renderer2D::DrawRect(const Rect& r, const Vector4& color, float cornerRadius) {
    // An opaque backdrop over the whole screen hides all drawn before it: a clear gives the same pixels for a
    // sliver of the software rasteriser's work (the backdrop was most of a menu frame's cost).
    if (HidesScreen(r, color, cornerRadius)) {
        ClearTo(color);
        return;
    }
    Quad(r, {}, 0, color, std::max(cornerRadius, 0.0f), 0.0f);
}

void Renderer2D::DrawBorder(const Rect& r, const Vector4& color, float thickness, float cornerRadius) {
    if (thickness <= 0.0f) return;
    // A zero radius would switch the shape test off; a tiny one keeps square corners with the outline.
    Quad(r, {}, 0, color, std::max(cornerRadius, 1e-3f), thickness);
}

// A radius of half the side turns the rounded box into a circle, and being above zero it also
// rules out the full-screen clear.
void Renderer2D::DrawCircle(Vector2 center, float radius, const Vector4& color) {
    DrawRect({center.x - radius, center.y - radius, radius * 2.0f, radius * 2.0f}, color, radius);
}

void Renderer2D::DrawRing(Vector2 center, float radius, float thickness, const Vector4& color) {
    DrawBorder({center.x - radius, center.y - radius, radius * 2.0f, radius * 2.0f}, color, thickness, radius);
}

void Renderer2D::DrawImage(const Rect& r, const Texture* texture, const Vector4& tint, UvRect uv, float cornerRadius) {
    // With no texture to sample, the uvs are dropped and the tint becomes the fill, so a
    // full-screen opaque one can take the clear path.
    if (!texture || !texture->id()) {
        DrawRect(r, tint, cornerRadius);
        return;
    }
    Quad(r, uv, texture->id(), tint, std::max(cornerRadius, 0.0f), 0.0f);
}

// Shrinks the rectangle and the uvs by the same share, so the picture keeps its scale. Filling a
// quarter from the right of a rectangle at x = 100, 200 wide, gives width 50 at x = 250, with u
// from 0.75 to 1.
void Renderer2D::DrawFilled(const Rect& r, float amount, FillOrigin origin, const Texture* texture,
                            const Vector4& tint) {
    amount = Mathf::Clamp01(amount);
    if (amount <= 0.0f) return;
    Rect part = r;
    UvRect uv;
    switch (origin) {
    case FillOrigin::Left:
        part.width = r.width * amount;
        uv.u1 = amount;
        break;
    case FillOrigin::Right:
        part.width = r.width * amount;
        part.x = r.xMax() - part.width;
        uv.u0 = 1.0f - amount;
        break;
    case FillOrigin::Bottom:
        part.height = r.height * amount;
        // The bottom of the picture lies at v1, so a fill from below trims v0.
        uv.v0 = 1.0f - amount;
        break;
    case FillOrigin::Top:
        part.height = r.height * amount;
        part.y = r.yMax() - part.height;
        uv.v1 = amount;
        break;
    }
    DrawImage(part, texture, tint, uv);
}

// Uses the same layout call as DrawText, so the measured block matches what would be drawn. It
// queues nothing and needs no Begin.
TextBlock Renderer2D::MeasureText(const std::string& utf8, const Rect& r, const TextStyle& style) {
    return TextLayout::Layout(fonts_, utf8, r, style);
}

void Renderer2D::DrawText(const std::string& utf8, const Rect& r, const TextStyle& style) {
    if (utf8.empty() || style.color.a <= 0.0f) return;
    TextBlock block = TextLayout::Layout(fonts_, utf8, r, style);
    // Turns atlas pixels into texture coordinates: on a 1024 page, a slot at x = 512 starts at u =
    // 0.5.
    float inv = 1.0f / static_cast<float>(atlas_.pageSize());
    for (const PlacedGlyph& pg : block.glyphs) {
        const AtlasSlot& s = pg.glyph->slot;
        // The placed y is the glyph's top edge, so the height is taken off to reach the
        // bottom-left corner.
        Rect q{pg.x, pg.y - static_cast<float>(s.height), static_cast<float>(s.width), static_cast<float>(s.height)};
        UvRect uv{static_cast<float>(s.x) * inv, static_cast<float>(s.y) * inv, static_cast<float>(s.x + s.width) * inv,
                  static_cast<float>(s.y + s.height) * inv};
        // Glyphs in a row from the same page share a batch; a change of page starts a new one.
        Quad(q, uv, atlas_.page(pg.page).id(), style.color, 0.0f, 0.0f);
    }
}
