#include "GameIcon.h"

#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer2D.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// The menus' orange, the house's cream, the house mouse's grey fur and the pink of its ears and nose.
const Vector4 kBackground{0.93f, 0.62f, 0.30f, 1.0f};
const Vector4 kHouse{1.0f, 0.9f, 0.72f, 1.0f};
const Vector4 kFur{0.55f, 0.55f, 0.58f, 1.0f};
const Vector4 kMuzzle{0.72f, 0.72f, 0.75f, 1.0f};
const Vector4 kPink{0.95f, 0.62f, 0.66f, 1.0f};
const Vector4 kEye{0.05f, 0.05f, 0.06f, 1.0f};
const Vector4 kGlint{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 kWhisker{0.25f, 0.25f, 0.28f, 1.0f};

// Shapes in a unit square (-0.5..0.5 each way, y up) mapped onto the square being drawn.
struct Pen {
    Renderer2D& r;
    Vector2 c;
    float s;

    Vector2 P(float x, float y) const { return {c.x + x * s, c.y + y * s}; }
    void Box(float x0, float y0, float x1, float y1, const Vector4& color, float radius = 0.0f) const {
        r.DrawRect({c.x + x0 * s, c.y + y0 * s, (x1 - x0) * s, (y1 - y0) * s}, color, radius * s);
    }
    void Disc(float x, float y, float radius, const Vector4& color) const { r.DrawCircle(P(x, y), radius * s, color); }
    void Tri(Vector2 a, Vector2 b, Vector2 d, const Vector4& color) const {
        r.DrawTriangle(P(a.x, a.y), P(b.x, b.y), P(d.x, d.y), color);
    }
    void Line(Vector2 a, Vector2 b, float w, const Vector4& color) const {
        Vector2 d = b - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        Vector2 n(-d.y / len * w * 0.5f, d.x / len * w * 0.5f);
        Tri(a + n, b + n, b - n, color);
        Tri(a + n, b - n, a - n, color);
    }
};

// Each pixel the mean of a k x k block; the colours were drawn over transparency (premultiplied by their
// alpha), so they are averaged as they are and divided by the alpha after.
Bitmap Downsample(const Bitmap& big, int k) {
    const int n = big.width() / k;
    Bitmap out(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    Rgba8 p = big.At(x * k + i, y * k + j);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                    sum[3] += p.a;
                }
            const float a = sum[3] / static_cast<float>(k * k);
            auto channel = [&](float premultiplied) {
                if (a <= 0.0f) return uint8_t{0};
                float v = premultiplied / static_cast<float>(k * k) / a * 255.0f;
                return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            out.Set(x, y, {channel(sum[0]), channel(sum[1]), channel(sum[2]), static_cast<uint8_t>(std::lround(a))});
        }
    return out;
}

} // namespace

void GameIcon::Draw(Renderer2D& r2d, const Rect& r) {
    const Pen p{r2d, r.center(), std::min(r.width, r.height)};
    p.Box(-0.47f, -0.47f, 0.47f, 0.47f, kBackground, 0.2f);

    // The house behind: a roof over a wall.
    p.Tri({-0.36f, 0.1f}, {0.0f, 0.42f}, {0.36f, 0.1f}, kHouse);
    p.Box(-0.27f, -0.2f, 0.27f, 0.12f, kHouse);

    // The mouse's head in front: big ears, a round face, a lighter muzzle, eyes, nose and whiskers.
    for (float side : {-1.0f, 1.0f}) {
        p.Disc(side * 0.2f, -0.04f, 0.15f, kFur);
        p.Disc(side * 0.2f, -0.04f, 0.095f, kPink);
    }
    p.Disc(0.0f, -0.2f, 0.21f, kFur);
    p.Disc(0.0f, -0.29f, 0.11f, kMuzzle);
    for (float side : {-1.0f, 1.0f}) {
        p.Disc(side * 0.08f, -0.15f, 0.037f, kEye);
        p.Disc(side * 0.08f + 0.012f, -0.137f, 0.012f, kGlint);
        p.Line({side * 0.06f, -0.29f}, {side * 0.33f, -0.25f}, 0.014f, kWhisker);
        p.Line({side * 0.06f, -0.31f}, {side * 0.33f, -0.34f}, 0.014f, kWhisker);
    }
    p.Disc(0.0f, -0.28f, 0.042f, kPink);
}

Bitmap GameIcon::Render(int size, std::string& error) {
    // Drawn four times as large and scaled down: the flat triangles get smooth edges.
    constexpr int kSamples = 4;
    const int big = size * kSamples;
    OffscreenTarget target(big, big);
    if (!target.ok()) {
        error = "the graphics driver cannot draw offscreen at " + std::to_string(big) + "x" + std::to_string(big);
        return {};
    }
    // Transparent where nothing is drawn: the icon's corners stay clear (the UI pass blends its alpha as "over").
    glViewport(0, 0, big, big);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Renderer2D r2d;
    if (!r2d.ok()) {
        error = "the graphics driver rejected the renderer: " + r2d.error();
        return {};
    }
    r2d.Begin(big, big, target.fbo());
    Draw(r2d, {0.0f, 0.0f, static_cast<float>(big), static_cast<float>(big)});
    r2d.End();
    return Downsample(target.Read(false), kSamples);
}
