// The UI pass: tinted and textured quads, rounded rectangles and rings, fill bars and text, in screen pixels
// from the bottom-left corner. Calls between Begin and End are batched and drawn in call order.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextStyle.h"

#include <string>
#include <vector>

class Texture;

// Where an image's fill starts (the part shown grows away from it).
enum class FillOrigin { Left, Right, Bottom, Top };

struct UvRect {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f; // v0 is the top row of the picture
};

struct Renderer2DOptions {
    // One program for every quad, sampling the atlas's white texel for plain colours and testing per pixel for
    // a rounded shape: what the UI pass was before it chose a program per look (the same pixels, at a higher
    // price on a software rasteriser). For comparisons.
    bool oneProgram = false;
};

struct Renderer2DStats {
    int drawCalls = 0;
    int quads = 0;
    int clears = 0; // opaque full-screen rectangles drawn as a clear
};

class Renderer2D {
public:
    // Needs a current GL 3.3 context. Check ok(): a driver that rejects the shaders leaves error() set.
    explicit Renderer2D(const Renderer2DOptions& options = {});
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Draws over whatever the framebuffer holds (the 3D pass), into width x height pixels; `framebuffer` 0 is
    // the window's.
    void Begin(int width, int height, unsigned framebuffer = 0);
    void End();

    void DrawRect(const Rect& r, const Vector4& color, float cornerRadius = 0.0f);
    // An outline `thickness` pixels wide just inside the rectangle.
    void DrawBorder(const Rect& r, const Vector4& color, float thickness, float cornerRadius = 0.0f);
    void DrawCircle(Vector2 center, float radius, const Vector4& color);
    void DrawRing(Vector2 center, float radius, float thickness, const Vector4& color);
    // A null texture draws a plain tinted quad.
    void DrawImage(const Rect& r, const Texture* texture, const Vector4& tint, UvRect uv = {},
                   float cornerRadius = 0.0f);
    // The part `amount` (0..1) of the image, starting from `origin`, the picture cropped rather than squeezed.
    void DrawFilled(const Rect& r, float amount, FillOrigin origin, const Texture* texture, const Vector4& tint);
    // A flat triangle (no edge smoothing); a texture, when given, is sampled at the uvs.
    void DrawTriangle(Vector2 a, Vector2 b, Vector2 c, const Vector4& color, const Texture* texture = nullptr,
                      Vector2 uvA = {}, Vector2 uvB = {}, Vector2 uvC = {});
    // The part `amount` (0..1) of the rectangle swept clockwise from straight down around its centre, as a
    // radial fill of a dial.
    void DrawRadialFilled(const Rect& r, float amount, const Texture* texture, const Vector4& tint);
    void DrawText(const std::string& utf8, const Rect& r, const TextStyle& style);
    TextBlock MeasureText(const std::string& utf8, const Rect& r, const TextStyle& style);

    // Later calls are turned `degrees` counter-clockwise about `pivot` until ClearRotation.
    void SetRotation(Vector2 pivot, float degrees);
    void ClearRotation();

    // Later calls draw only inside `r` (intersected with the current clip) until the matching PopClip.
    void PushClip(const Rect& r);
    void PopClip();

    FontLibrary& fonts() { return fonts_; }
    GlyphAtlas& atlas() { return atlas_; }
    const Renderer2DStats& stats() const { return stats_; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        float lx, ly; // position relative to the shape's centre
        float hx, hy; // the shape's half size
        float radius, border;
    };
    // Texture 0 fills with the plain colour; a radius or border gives the rounded-box shape.
    void Quad(const Rect& r, UvRect uv, GLuint texture, const Vector4& color, float radius, float border);
    bool HidesScreen(const Rect& r, const Vector4& color, float cornerRadius) const;
    void ClearTo(const Vector4& color);
    void UseLook(GLuint texture, bool shaped);
    Vector2 Turn(float x, float y) const;
    void Flush();
    void ApplyClip();

    Renderer2DOptions options_;
    std::string error_;
    GlyphAtlas atlas_;
    FontLibrary fonts_;
    ShaderProgram programs_[2][2]; // [textured][shaped]
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexCapacityQuads_ = 0;
    std::vector<Vertex> vertices_;
    GLuint batchTexture_ = 0; // 0: plain colour
    bool batchShaped_ = false;
    int width_ = 0, height_ = 0;
    unsigned framebuffer_ = 0;
    bool active_ = false;
    std::vector<Rect> clips_;
    bool rotated_ = false;
    Vector2 pivot_{0.0f};
    float cos_ = 1.0f, sin_ = 0.0f;
    Renderer2DStats stats_;
};
