/*
 * Paints one frame of UI through Renderer2D, in three passes between Begin and End. Button tints
 * are collected first, because an image needs its tint when it is reached; then each canvas tree
 * is walked depth first, and the overlay commands go on last, over everything else. Images end up
 * in DrawSprite, which picks one way of drawing from what the sprite holds: a texture, coloured
 * pieces or a named shape. Rotation and clipping are state inside the shared renderer, so a method
 * that sets either must undo it before the next item is drawn.
 */
#include "platform/render/UiRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/IconPainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/OverlayDrawList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// An anchor joins a row and a column. Only the column counts here, so UpperLeft and LowerLeft both
// give Left, and the centre column takes the default.
TextHAlign HAlignOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft: return TextHAlign::Left;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return TextHAlign::Right;
    default: return TextHAlign::Center;
    }
}

// The same split for the row: UpperLeft and UpperRight both give Top, and the middle row takes the
// default.
TextVAlign VAlignOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight: return TextVAlign::Top;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight: return TextVAlign::Bottom;
    default: return TextVAlign::Middle;
    }
}

// Counter-clockwise turn of a UI object's own picture, in degrees (0 when upright). Only its local turn counts:
// the layout ignores rotation, so children keep their places and stay upright.
float ScreenAngle(const GameObject& go) {
    float z = EulerAngles(go.transform().localRotation).z;
    // Angles above 180 become negative turns, so 350 degrees comes out as -10.
    return z > 180.0f ? z - 360.0f : z;
}

// Returns the largest rectangle of the given width-to-height ratio that fits in `r`, centred. With
// aspect 1, a 200x100 rectangle gives 100x100 moved 50 to the right; with aspect 2, a 100x200 one
// gives 100x50 moved up by 75. A ratio or height of zero or less returns `r` unchanged, which also
// avoids dividing by zero.
Rect FitAspect(const Rect& r, float aspect) {
    if (aspect <= 0.0f || r.height <= 0.0f) return r;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

} // namespace

// Both references are kept, so the renderer and the texture library must outlive this object.
UiRenderer::UiRenderer(Renderer2D& renderer, TextureLibrary& textures) : r2d_(renderer), textures_(textures) {}

void UiRenderer::Draw(int width, int height) {
    r2d_.Begin(width, height);
    // A button tints the picture it targets (pressed and disabled looks).
    buttonTints_.clear();
    // The map is keyed by the image's address and rebuilt for each frame, so no entry outlives the
    // frame it was made for. When two buttons target one image, the one visited last sets the
    // tint.
    Engine::ForEachActiveComponent<Button>([&](Button& b) {
        if (const Image* g = b.graphic()) buttonTints_[g] = b.stateTint();
    });
    for (Canvas* c : Canvas::SortedForDrawing()) DrawCanvas(*c);
    DrawOverlayLayers();
    r2d_.End();
}

void UiRenderer::DrawCanvas(const Canvas& canvas) {
    DrawObject(canvas.gameObject());
}

// Canvases come root by root; a nested canvas is drawn in its root's hierarchy order, like any child.
void UiRenderer::DrawObject(const GameObject& go) {
    // Returning here also skips the children, so an inactive object hides its whole subtree.
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
        if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->isVisible()) DrawImage(*img);
        if (auto* txt = dynamic_cast<const Text*>(c.get()); txt && txt->isVisible()) DrawText(*txt);
    }
    // Children come after the object's own components and in index order, so a child covers its
    // parent and a later sibling covers an earlier one.
    for (int i = 0; i < go.childCount(); ++i) DrawObject(go.GetChild(i));
}

void UiRenderer::DrawImage(const Image& image) {
    Rect r = image.screenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    Vector4 color = image.color;
    if (auto it = buttonTints_.find(&image); it != buttonTints_.end()) color *= it->second;
    float angle = ScreenAngle(image.gameObject());
    // The turn is about the object's pivot, not the middle of its rectangle. The empty-rectangle
    // return above comes before this, so once a rotation is set the method runs through to
    // ClearRotation.
    if (angle != 0.0f) {
        Vector3 pivot = image.rectTransform()->screenPosition();
        r2d_.SetRotation({pivot.x, pivot.y}, angle);
    }
    if (image.type == Image::Type::Filled && image.fillMethod != Image::FillMethod::Radial360) {
        // Clip the whole picture to the filled part, so rounded and icon sprites fill the same way as plain ones.
        float amount = Mathf::Clamp01(image.fillAmount);
        // Only the clip shrinks; the sprite is still laid out in the full `r`. A 200 wide picture
        // at 0.25 shows its first 50 units instead of being squeezed into them.
        Rect part = r;
        if (image.fillMethod == Image::FillMethod::Horizontal)
            part.width *= amount;
        else
            part.height *= amount;
        if (amount > 0.0f) {
            r2d_.PushClip(part);
            DrawSprite(image.displayedSprite(), r, color, &image);
            r2d_.PopClip();
        }
    } else if (image.type == Image::Type::Filled) {
        // The radial fill takes just a texture and a colour, so a sprite without a PNG is filled
        // with plain colour and its shape or pieces play no part.
        const Sprite* s = image.displayedSprite();
        const Texture* tex = s && !s->png.empty() ? textures_.Get(s->png) : nullptr;
        Vector4 c = s ? color * s->color : color;
        r2d_.DrawRadialFilled(r, image.fillAmount, tex, c);
    } else {
        DrawSprite(image.displayedSprite(), r, color, &image);
    }
    r2d_.ClearRotation();
}

void UiRenderer::DrawPieces(const std::vector<SpritePiece>& pieces, const Rect& r, const Vector4& tint) {
    // Piece coordinates are offsets from the centre in units of the shorter side, so a picture
    // keeps its proportions in any rectangle. In a 200x100 one the unit is 100, and a piece at x =
    // 0.5 lands 50 to the right of the centre.
    float s = std::min(r.width, r.height);
    Vector2 c = r.center();
    auto at = [&](Vector2 p) { return Vector2(c.x + p.x * s, c.y + p.y * s); };
    for (const SpritePiece& p : pieces) {
        Vector4 color = p.color * tint;
        switch (p.kind) {
        case SpritePiece::Kind::Disc: r2d_.DrawCircle(at(p.a), p.r * s, color); break;
        case SpritePiece::Kind::Ring: r2d_.DrawRing(at(p.a), p.r * s, p.w * s, color); break;
        case SpritePiece::Kind::Box: {
            // Sorting the corners first keeps width and height from going negative, whichever way
            // round `a` and `b` were given.
            Vector2 lo = at(glm::min(p.a, p.b)), hi = at(glm::max(p.a, p.b));
            r2d_.DrawRect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, color, p.r * s);
            break;
        }
        case SpritePiece::Kind::Triangle: r2d_.DrawTriangle(at(p.a), at(p.b), at(p.c), color); break;
        case SpritePiece::Kind::Line: {
            Vector2 a = at(p.a), b = at(p.b), d = b - a;
            float len = std::sqrt(d.x * d.x + d.y * d.y);
            // A line without length has no direction, and the division below would be by zero.
            if (len < 1e-6f) break;
            // The normal is scaled to half the line's width, and two triangles fill the band
            // between both sides. With `w` 0.1 and a unit of 100, each edge lies 5 from the middle
            // line.
            Vector2 n(-d.y / len * p.w * s * 0.5f, d.x / len * p.w * s * 0.5f);
            r2d_.DrawTriangle(a + n, b + n, b - n, color);
            r2d_.DrawTriangle(a + n, b - n, a - n, color);
            break;
        }
        }
    }
}

// The first source that applies wins: no sprite, missing, PNG, pieces, then the named shape.
// `image` may be null and serves only to ask for the aspect ratio.
void UiRenderer::DrawSprite(const Sprite* s, const Rect& r, const Vector4& color, const Image* image) {
    if (!s) {
        r2d_.DrawRect(r, color);
        return;
    }
    Vector4 c = color * s->color;
    if (s->missing) {
        // The placeholder keeps its own colours and takes just the opacity, so a dark tint cannot
        // hide it.
        r2d_.DrawImage(r, textures_.Placeholder(), Vector4(1.0f, 1.0f, 1.0f, color.a));
        return;
    }
    if (!s->png.empty()) {
        const Texture* tex = textures_.Get(s->png);
        Rect box = r;
        if (image && image->preserveAspect && tex && tex->height() > 0)
            box = FitAspect(r, static_cast<float>(tex->width()) / static_cast<float>(tex->height()));
        r2d_.DrawImage(box, tex, textures_.IsPlaceholder(tex) ? Vector4(1.0f, 1.0f, 1.0f, c.a) : c);
        return;
    }
    float side = std::min(r.width, r.height);
    if (!s->pieces.empty()) {
        // Each piece brings its own colour, so the pieces get the image's colour and not `c`,
        // which has the sprite's colour mixed in.
        DrawPieces(s->pieces, r, color);
        return;
    }
    const std::string& shape = s->shape;
    // Sizes follow the shorter side. At 100, "rounded" has corners of radius 20, "circle" of 50,
    // and "ring" a border 10 thick; the ring never gets thinner than 2.
    if (shape == "rounded") {
        r2d_.DrawRect(r, c, side * 0.2f);
    } else if (shape == "circle") {
        r2d_.DrawRect(r, c, side * 0.5f);
    } else if (shape == "ring") {
        r2d_.DrawBorder(r, c, std::max(2.0f, side * 0.1f), side * 0.5f);
    } else if (shape == "triangle") {
        r2d_.DrawTriangle({r.x, r.y}, {r.x + r.width * 0.5f, r.yMax()}, {r.xMax(), r.y}, c);
    } else if (shape.rfind("icon:", 0) == 0) {
        if (!IconPainter::Draw(r2d_, shape.substr(5), r, c)) {
            // An icon nobody drew: a framed box with the name, so it is visible and findable.
            r2d_.DrawBorder(r, c, std::max(1.0f, side * 0.06f), side * 0.15f);
            TextStyle st;
            st.size = std::max(8.0f, side * 0.22f);
            st.color = c;
            st.horizontal = TextHAlign::Center;
            st.vertical = TextVAlign::Middle;
            st.bestFit = true;
            st.minSize = 6.0f;
            r2d_.DrawText(shape.substr(5), r, st);
        }
    } else {
        r2d_.DrawRect(r, c);
    }
}

void UiRenderer::DrawText(const Text& text) {
    if (text.text.empty()) return;
    Rect r = text.screenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    auto* rt = text.rectTransform();
    float scale = rt ? rt->unitScale().y : 1.0f;
    TextStyle st;
    // The font size grows with the layout's vertical scale: 24 at 1.5 becomes 36. The floor of 1
    // keeps a tiny scale from giving a size of zero.
    st.size = std::max(1.0f, static_cast<float>(text.fontSize) * scale);
    st.bold = text.bold;
    st.color = text.color;
    st.horizontal = HAlignOf(text.alignment);
    st.vertical = VAlignOf(text.alignment);
    float angle = ScreenAngle(text.gameObject());
    if (angle != 0.0f && rt) {
        Vector3 pivot = rt->screenPosition();
        r2d_.SetRotation({pivot.x, pivot.y}, angle);
    }
    r2d_.DrawText(text.text, r, st);
    r2d_.ClearRotation();
}

void UiRenderer::DrawOverlayLayers() {
    // A command draws one thing, chosen in this order: text, icon, border, filled rectangle. A
    // command with both text and a border therefore shows just the text.
    OverlayDrawList::ForEach([&](const OverlayCommand& c) {
        if (!c.text.empty())
            r2d_.DrawText(c.text, c.rect, c.style);
        else if (!c.icon.empty())
            IconPainter::Draw(r2d_, c.icon, c.rect, c.color);
        else if (c.border > 0.0f)
            r2d_.DrawBorder(c.rect, c.color, c.border, c.cornerRadius);
        else
            r2d_.DrawRect(c.rect, c.color, c.cornerRadius);
    });
}
