/*
 * Draws a map of the loaded scenes as seen from straight above and writes it as a PNG. Render gets
 * a GL context, draws the scene's items with an orthographic camera into an offscreen target, lays
 * the 2D overlay of paths, marks and caption box over it, then reads the pixels back into a bitmap
 * and saves that. SceneBounds measures the scene without GL, and Probe tests whether a context and
 * a small target can be had. Failures come back as false with a text in error.
 */
#include "platform/render/TopDownMap.h"

#include "platform/core/Application.h"
#include "platform/render/Bitmap.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Renderer3D.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/Window.h"

#include <epoxy/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The camera is orthographic, so this height does not change the scale, only which heights can
// show: with the planes at 0.1 and 400 the view runs from y = 199.9 down to y = -200.
constexpr float kEyeHeight = 200.0f;

// Takes the mesh as a unit cube around its origin, so each matrix column is one full edge of the
// box. Half the sum of the absolute columns is the world half size: scale (4, 1, 2) turned 90
// degrees about y gives e = (1, 0.5, 2).
void ItemBounds(const Matrix4x4& m, Vector3& lo, Vector3& hi) {
    Vector3 c(m[3]);
    Vector3 e = 0.5f * (glm::abs(Vector3(m[0])) + glm::abs(Vector3(m[1])) + glm::abs(Vector3(m[2])));
    lo = c - e;
    hi = c + e;
}

// A GL 3.3 context to draw in: the window's, else a hidden window of our own for as long as this lives.
class MapContext {
public:
    // Leaves own_ null when a window already exists. Otherwise the window made here carries the
    // context, so this object has to outlive every GL object created after the call.
    bool Acquire(std::string& error) {
        if (Window::Current()) return true;
        // No display is needed for a picture: prefer SDL's offscreen (EGL) driver unless one is named.
        bool named = std::getenv("SDL_VIDEODRIVER") != nullptr;
        if (!named) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions wo;
        wo.hidden = true;
        wo.width = 64;
        wo.height = 64;
        wo.vsync = false;
        wo.resizable = false;
        wo.title = "map";
        std::string first;
        own_ = Window::Create(wo, first);
        if (!own_ && !named) {
            // The variable was set above and not by the user, so it is taken out again before the
            // second try, which leaves the choice of driver to SDL.
            unsetenv("SDL_VIDEODRIVER");
            std::string second;
            own_ = Window::Create(wo, second);
            // Both reasons are kept, since either driver may be the one the user can put right.
            if (!own_) first += "; " + second;
        }
        if (!own_) {
            error = "the level map needs OpenGL 3.3, and none is available here (" + first + ")";
            return false;
        }
        return true;
    }

private:
    std::unique_ptr<Window> own_;
};

// A quad made of two triangles, with a disc at b only: it fills the corner where the next segment
// of a path begins. The very first point of a path keeps a flat end.
void Segment(Renderer2D& r, Vector2 a, Vector2 b, float width, const Vector4& color) {
    Vector2 d = b - a;
    float len = glm::length(d);
    // Guards the division by len below; a repeated point draws nothing.
    if (len < 1e-3f) return;
    // The direction turned a quarter and scaled to half the width: from (0, 0) to (10, 0) at width
    // 4, n is (0, 2).
    Vector2 n = Vector2(-d.y, d.x) / len * (width * 0.5f);
    r.DrawTriangle(a + n, b + n, b - n, color);
    r.DrawTriangle(a + n, b - n, a - n, color);
    r.DrawCircle(b, width * 0.5f, color);
}

// Size is the full width of the mark. The dark edge is drawn first and slightly larger, so that
// the colour leaves a rim of it showing: a dot of size 10 has radius 5 over a disc of 6.5. The
// edge shares the colour's alpha and fades with it.
void Shape(Renderer2D& r, MapShape shape, Vector2 c, float size, const Vector4& color) {
    float h = size * 0.5f;
    Vector4 edge(0.0f, 0.0f, 0.0f, color.a);
    switch (shape) {
    case MapShape::Dot:
        r.DrawCircle(c, h + 1.5f, edge);
        r.DrawCircle(c, h, color);
        break;
    case MapShape::Ring:
        r.DrawRing(c, h + 1.0f, std::max(2.0f, size * 0.3f) + 2.0f, edge);
        r.DrawRing(c, h, std::max(2.0f, size * 0.3f), color);
        break;
    case MapShape::Square:
        r.DrawRect({c.x - h - 1.5f, c.y - h - 1.5f, size + 3.0f, size + 3.0f}, edge);
        r.DrawRect({c.x - h, c.y - h, size, size}, color);
        break;
    case MapShape::Diamond:
        r.DrawTriangle(c + Vector2(0, h + 2), c + Vector2(h + 2, 0), c + Vector2(0, -h - 2), edge);
        r.DrawTriangle(c + Vector2(0, h + 2), c + Vector2(0, -h - 2), c + Vector2(-h - 2, 0), edge);
        r.DrawTriangle(c + Vector2(0, h), c + Vector2(h, 0), c + Vector2(0, -h), color);
        r.DrawTriangle(c + Vector2(0, h), c + Vector2(0, -h), c + Vector2(-h, 0), color);
        break;
    case MapShape::Triangle:
        r.DrawTriangle(c + Vector2(-h - 2, -h + 0.5f - 1), c + Vector2(h + 2, -h + 0.5f - 1), c + Vector2(0, h + 2),
                       edge);
        r.DrawTriangle(c + Vector2(-h, -h + 0.5f), c + Vector2(h, -h + 0.5f), c + Vector2(0, h), color);
        break;
    case MapShape::Cross:
        // Both dark strokes go before both coloured ones; otherwise the second stroke's edge would
        // cut through the first where they cross.
        Segment(r, c + Vector2(-h, -h), c + Vector2(h, h), std::max(3.0f, size * 0.28f) + 2.0f, edge);
        Segment(r, c + Vector2(-h, h), c + Vector2(h, -h), std::max(3.0f, size * 0.28f) + 2.0f, edge);
        Segment(r, c + Vector2(-h, -h), c + Vector2(h, h), std::max(3.0f, size * 0.28f), color);
        Segment(r, c + Vector2(-h, h), c + Vector2(h, -h), std::max(3.0f, size * 0.28f), color);
        break;
    }
}

void Label(Renderer2D& r, const std::string& text, Vector2 at, float size, const Vector4& color) {
    TextStyle style;
    style.size = size;
    style.wrap = false;
    style.color = Vector4(0.0f, 0.0f, 0.0f, 0.85f);
    // With y up, the box reaches from one size below the anchor to 0.4 of a size above it: 15
    // below and 6 above for size 15.
    Rect box{at.x, at.y - size, 600.0f, size * 1.4f};
    TextBlock m = r.MeasureText(text, box, style);
    (void)m;
    // A dark halo under the letters keeps them readable over any floor.
    for (Vector2 o : {Vector2(1, 0), Vector2(-1, 0), Vector2(0, 1), Vector2(0, -1)}) {
        Rect shifted = box;
        shifted.x += o.x;
        shifted.y += o.y;
        r.DrawText(text, shifted, style);
    }
    style.color = color;
    r.DrawText(text, box, style);
}

// Later drawing covers earlier: paths lie under marks, and the caption box lies over both.
void Overlay(Renderer2D& r, const MapPicture& pic) {
    const MapView& v = pic.view;
    for (const MapPath& path : pic.paths) {
        // Written as i + 1 < size because size() - 1 would wrap round on an empty path.
        for (size_t i = 0; i + 1 < path.points.size(); ++i) {
            // One colour per segment, taken from its start point; segments beyond the list are
            // white.
            Vector4 c = i < path.colors.size() ? path.colors[i] : Vector4(1.0f);
            Segment(r, v.ToOverlay(path.points[i]), v.ToOverlay(path.points[i + 1]), path.width, c);
        }
    }
    for (const MapMark& m : pic.marks) {
        Vector2 c = v.ToOverlay(m.position);
        Shape(r, m.shape, c, m.size, m.color);
        if (!m.label.empty())
            Label(r, m.label, c + Vector2(m.size * 0.5f + 4.0f, 6.0f), 15.0f, Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    }

    // Caption, ramp and legend in a box at the top-left corner.
    float line = 22.0f, pad = 12.0f;
    // Must agree with the steps y takes below. The ramp moves down 4 + 1.4 * 22 = 34.8 pixels,
    // within its 1.6 rows (35.2). Two captions, a ramp and three legend entries make 6.3 rows, a
    // box 162.6 high.
    float rows = static_cast<float>(pic.caption.size()) + static_cast<float>(pic.legend.size()) * 0.9f +
                 (pic.rampStart.empty() ? 0.0f : 1.6f);
    float boxH = rows * line + pad * 2.0f, boxW = std::min(560.0f, static_cast<float>(v.width) - 20.0f);
    float top = static_cast<float>(v.height) - 10.0f;
    r.DrawRect({10.0f, top - boxH, boxW, boxH}, Vector4(0.05f, 0.05f, 0.07f, 0.82f), 8.0f);
    // Runs downwards as the upper edge of the next row, so each row's rectangle starts below it.
    float y = top - pad;
    for (size_t i = 0; i < pic.caption.size(); ++i) {
        TextStyle s;
        s.size = i == 0 ? 20.0f : 16.0f;
        s.bold = i == 0;
        s.wrap = false;
        s.color = Vector4(1.0f);
        r.DrawText(pic.caption[i], {10.0f + pad, y - line, boxW - pad * 2.0f, line}, s);
        y -= line;
    }
    if (!pic.rampStart.empty()) {
        y -= 4.0f;
        const int steps = 24;
        float x0 = 10.0f + pad, w = 200.0f;
        for (int i = 0; i < steps; ++i) {
            // The colour at the middle of each strip, so the first and last strips are about 2%
            // short of the pure end colours.
            float u = (static_cast<float>(i) + 0.5f) / steps;
            // Each strip is half a pixel wider than its 8.33 share, so no gap shows between
            // neighbours.
            r.DrawRect({x0 + w * static_cast<float>(i) / steps, y - 12.0f, w / steps + 0.5f, 12.0f},
                       pic.rampFrom + (pic.rampTo - pic.rampFrom) * u);
        }
        TextStyle s;
        s.size = 13.0f;
        s.wrap = false;
        s.color = Vector4(0.9f);
        r.DrawText(pic.rampStart + "  route  " + pic.rampEnd, {x0 + w + 8.0f, y - 16.0f, 160.0f, 18.0f}, s);
        y -= line * 1.4f;
    }
    for (const MapLegendEntry& e : pic.legend) {
        // A fixed size, whatever size the marks have on the map; its centre, 9 below y, is also
        // the middle of the 18 pixel text box.
        Shape(r, e.shape, Vector2(10.0f + pad + 8.0f, y - 9.0f), 11.0f, e.color);
        TextStyle s;
        s.size = 14.0f;
        s.wrap = false;
        s.color = Vector4(0.92f);
        r.DrawText(e.text, {10.0f + pad + 22.0f, y - 18.0f, boxW - 40.0f, 18.0f}, s);
        y -= line * 0.9f;
    }
}

} // namespace

bool TopDownMap::SceneBounds(Vector3& lo, Vector3& hi, float cutHeight) {
    std::vector<DrawItem> items;
    SceneRenderer::Collect(items, nullptr);
    bool any = false;
    // Starts inside out so that the first item sets both corners. When nothing counts, they stay
    // that way and the result is false.
    lo = Vector3(1e30f);
    hi = Vector3(-1e30f);
    for (const DrawItem& it : items) {
        Vector3 a, b;
        ItemBounds(it.model, a, b);
        // Only the underside is held against cutHeight: an item that starts below it counts with
        // its full height. An infinite or NaN x would spoil the bounds of the whole scene.
        if (a.y > cutHeight || !std::isfinite(a.x) || !std::isfinite(b.x)) continue;
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
        any = true;
    }
    return any;
}

bool TopDownMap::Render(const MapPicture& pic, const std::string& path, std::string& error) {
    const MapView& v = pic.view;
    if (v.width <= 0 || v.height <= 0 || v.width > 8192 || v.height > 8192) {
        error = "a map picture is 1 to 8192 pixels a side";
        return false;
    }
    // Declared before all GL objects here, so it is destroyed after them, while they still need
    // the context to free what they hold.
    MapContext context;
    if (!context.Acquire(error)) return false;
    Bitmap picture;
    {
        OffscreenTarget target(v.width, v.height);
        if (!target.ok()) {
            error = "the graphics driver cannot draw offscreen at " + std::to_string(v.width) + "x" +
                    std::to_string(v.height);
            return false;
        }
        Renderer3D r3d;
        Renderer2D r2d;
        if (!r3d.ok() || !r2d.ok()) {
            error = "the graphics driver rejected the renderer: " + (r3d.ok() ? r2d.error() : r3d.error());
            return false;
        }
        // Has to live until the 3D pass is done, as the items are collected with its textures.
        TextureLibrary textures;
        if (!Application::assetPath().empty()) {
            textures.AddSearchPath(Application::assetPath());
            textures.AddSearchPath((std::filesystem::path(Application::assetPath()) / "textures").string());
        }
        std::vector<DrawItem> items;
        SceneRenderer::Collect(items, &textures);

        float cx = 0.5f * (v.minX + v.maxX), cz = 0.5f * (v.minZ + v.maxZ);
        // Half sizes of the world rectangle, which is stretched over the whole picture: x from -10
        // to 30 gives cx = 10 and hw = 20. Its proportions must match the pixel size for squares
        // to stay square.
        float hw = 0.5f * (v.maxX - v.minX), hd = 0.5f * (v.maxZ - v.minZ);
        RenderView view;
        view.eye = Vector3(cx, kEyeHeight, cz);
        // Looking straight down with +z up the picture: +x runs to the right.
        view.view = glm::lookAtLH(view.eye, Vector3(cx, 0.0f, cz), Vector3(0.0f, 0.0f, 1.0f));
        view.projection = glm::orthoLH_NO(-hw, hw, -hd, hd, 0.1f, kEyeHeight * 2.0f);
        view.clearColor = pic.background;
        view.framebuffer = target.fbo();
        view.maxBottom = v.cutHeight;
        Lighting light;
        light.shadows = false;
        // From above every floor faces the sun: a softer light keeps furniture apart from the floor.
        light.direction = Vector3(-0.35f, -0.85f, 0.4f);
        r3d.Render(view, light, items, v.width, v.height);

        // Goes into the same framebuffer after the 3D pass, so the overlay ends up on top of the
        // scene.
        r2d.Begin(v.width, v.height, target.fbo());
        Overlay(r2d, pic);
        r2d.End();
        picture = target.Read(true);
    }
    // The renderers, textures and target are already released here; only the bitmap is needed.
    if (!picture.WritePng(path)) {
        error = "cannot write the map '" + path + "'";
        return false;
    }
    return true;
}

// Tries only a 64 x 64 target and builds no renderer, so Render can still fail later on a larger
// size or on its shaders.
bool TopDownMap::Probe(std::string& error) {
    MapContext context;
    if (!context.Acquire(error)) return false;
    OffscreenTarget target(64, 64);
    if (!target.ok()) {
        error = "the graphics driver cannot draw offscreen";
        return false;
    }
    return true;
}
