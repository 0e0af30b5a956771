/*
 * Turns the guidance seen in play into screen-space polygons with a fill, an optional outline and,
 * for trail dots, the name of what covers them. Collect reads the HUD rectangles first because the
 * trail dots are tested against them, then appends images through Add and ImageMark, and health
 * bars from their own rectangles. A region is a list of polygons, and one lying inside another
 * stands for a hole; rings and outlines are expressed that way. Nothing is kept between calls, and
 * objects that are absent or hidden add no mark.
 */
#include "level/GuidanceMarks.h"

#include "actors/GoalPointer.h"
#include "actors/GoalRoute.h"
#include "actors/RouteTrail.h"
#include "actors/WayPoint.h"
#include "level/FightHud.h"
#include "level/HudElement.h"
#include "platform/core/Camera.h"
#include "platform/core/DrawnSolids.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace {
using Polygon = std::vector<Vector2>;
constexpr int kRound = 32; // points on a drawn circle

// The points step by 360 / 32 = 11.25 degrees from angle 0, and the first is not repeated at the
// end, so the polygon closes implicitly.
Polygon Circle(Vector2 c, float radius) {
    Polygon p;
    for (int i = 0; i < kRound; ++i) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / kRound;
        p.emplace_back(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
    }
    return p;
}

// A rectangle with rounded corners, as the renderer rounds them (radius clamped to half the short side).
Polygon Rounded(const Rect& r, float radius) {
    // A 100 by 40 rectangle asked for radius 50 gets 20, which makes its short ends half circles.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (radius <= 0.0f) return {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    Polygon p;
    // The order of the centres must match the angles below: corner 0 sweeps -90 to 0 degrees,
    // corner 1 0 to 90, and so on round.
    const Vector2 centres[4] = {{r.xMax() - radius, r.y + radius},
                                {r.xMax() - radius, r.yMax() - radius},
                                {r.x + radius, r.yMax() - radius},
                                {r.x + radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= kRound / 4; ++i) {
            // Both ends of each quarter are included, so a corner gives 9 points and the straight
            // sides arise from joining one corner's last point to the next one's first.
            float a = (static_cast<float>(corner) - 1.0f + static_cast<float>(i) / (kRound / 4)) * Mathf::PI * 0.5f;
            p.emplace_back(centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a));
        }
    return p;
}

// A piece of a sprite as polygons of its region, in the unit square of the sprite fitted to `r`.
ScreenMark::Region PieceRegion(const SpritePiece& piece, const Rect& r) {
    // Both axes scale by the short side about the centre, so pieces keep their proportions in an
    // oblong rectangle: in 200 by 100, x = 0.5 lands 50 pixels from the centre, not 100.
    const float s = std::min(r.width, r.height);
    const Vector2 c = r.center();
    auto at = [&](Vector2 p) { return Vector2(c.x + p.x * s, c.y + p.y * s); };
    switch (piece.kind) {
    case SpritePiece::Kind::Disc: return {Circle(at(piece.a), piece.r * s)};
    case SpritePiece::Kind::Ring:
        // The band's width runs inward from r: with r 0.5, w 0.1 and a 100 pixel side the circles
        // have radii 50 and 40. A width above r would turn the inner radius negative, so it stops
        // at 0.
        return {Circle(at(piece.a), piece.r * s), Circle(at(piece.a), std::max(0.0f, piece.r - piece.w) * s)};
    case SpritePiece::Kind::Triangle: return {{at(piece.a), at(piece.b), at(piece.c)}};
    case SpritePiece::Kind::Box: {
        // Sorting the coordinates lets a and b be any two opposite corners and still gives a width
        // and height that are not negative.
        Vector2 lo = at(glm::min(piece.a, piece.b)), hi = at(glm::max(piece.a, piece.b));
        return {Rounded({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, piece.r * s)};
    }
    case SpritePiece::Kind::Line: {
        Vector2 a = at(piece.a), b = at(piece.b), d = b - a;
        float len = glm::length(d);
        // A line without length has no direction, and dividing by len below would give invalid
        // points.
        if (len < 1e-6f) return {};
        // Half the line's width, at right angles to it: w 0.1 on a 100 pixel side puts the edges 5
        // pixels to either side.
        Vector2 n(-d.y / len * piece.w * s * 0.5f, d.x / len * piece.w * s * 0.5f);
        return {{a + n, b + n, b - n, a - n}};
    }
    }
    return {};
}

// The region a sprite without pieces draws, as UiRenderer draws its shape.
ScreenMark::Region ShapeRegion(const Sprite* sprite, const Rect& r) {
    // No sprite counts as a plain rectangle, and so does a shape name that matches none of the
    // cases below.
    const std::string shape = sprite ? sprite->shape : "rect";
    const float side = std::min(r.width, r.height);
    if (shape == "triangle") return {{{r.x, r.y}, {r.x + r.width * 0.5f, r.yMax()}, {r.xMax(), r.y}}};
    if (shape == "ring") {
        // A tenth of the short side but at least 2 pixels: a side of 100 gives 10, a side of 12
        // gives 2. Taking the same amount off the inner radius keeps the band evenly thick round
        // the corners.
        const float thickness = std::max(2.0f, side * 0.1f);
        Rect inner{r.x + thickness, r.y + thickness, r.width - 2 * thickness, r.height - 2 * thickness};
        return {Rounded(r, side * 0.5f), Rounded(inner, side * 0.5f - thickness)};
    }
    if (shape == "circle") return {Rounded(r, side * 0.5f)};
    if (shape == "rounded") return {Rounded(r, side * 0.2f)};
    return {Rounded(r, 0.0f)};
}

void Turn(ScreenMark::Region& region, Vector2 pivot, float degrees) {
    // Whole turns such as 360 count as none, which leaves the points exactly as built instead of
    // adding rounding error.
    if (std::fabs(std::remainder(degrees, 360.0f)) <= 1e-4f) return;
    const float a = degrees * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    for (auto& polygon : region)
        for (Vector2& p : polygon) {
            // Both offsets are taken before p is overwritten, since each new coordinate needs both
            // old ones.
            const float dx = p.x - pivot.x, dy = p.y - pivot.y;
            p = Vector2(pivot.x + dx * cs - dy * sn, pivot.y + dx * sn + dy * cs);
        }
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

Rect Box(const ScreenMark::Region& region) {
    // The bounds start inside out, so a region without points leaves x1 below x0 and yields an
    // empty Rect.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto& polygon : region)
        for (const Vector2& p : polygon) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    return x1 < x0 ? Rect{} : Rect{x0, y0, x1 - x0, y1 - y0};
}

// The outline of a convex set of points (Andrew's monotone chain), counter-clockwise.
Polygon Hull(Polygon points) {
    // The chain relies on this order, by x and then by y, to walk the points from one end to the
    // other.
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    Polygon hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    // The way back builds the other side. The limit lower = k + 1 keeps its pops from eating into
    // the side already finished.
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0f) --k;
        hull[k++] = points[i - 1];
    }
    // The way back ends on the starting point again, so that repeated last entry is dropped.
    hull.resize(k - 1);
    return hull;
}

// What a flat round renderer (a trail dot's disc, a short cylinder) covers on screen: its top and its side seen
// together. Empty when a point lies behind the camera.
Polygon Disc(const MeshRenderer& r, const ScreenProjection& project) {
    const Matrix4x4 m = r.transform().localToWorldMatrix();
    Polygon p;
    for (float y : {-0.5f, 0.5f})
        for (int i = 0; i < kRound; ++i) {
            float a = 2.0f * Mathf::PI * static_cast<float>(i) / kRound;
            Vector3 local = r.offset + Vector3(std::cos(a) * r.size.x, y * r.size.y, std::sin(a) * r.size.z) * 0.5f;
            Vector3 s = project(Vector3(m * Vector4(local, 1.0f)));
            // A point behind the camera has no usable screen position, so one such point discards
            // the whole disc.
            if (s.z <= 0.0f) return {};
            p.emplace_back(s.x, s.y);
        }
    // The 64 points form two rings, and their hull is the silhouette of both with the side between
    // them.
    return Hull(std::move(p));
}

void TrailDots(std::vector<ScreenMark>& out, const std::vector<Rect>& hud) {
    auto* route = GoalRoute::instance.get();
    RouteTrail* trail = route ? route->trail.get() : nullptr;
    Camera* cam = Camera::main();
    if (!trail || !cam || trail->shown() == 0) return;
    const ScreenProjection project = cam->Projection();
    const Vector3 eye = cam->transform().position();
    DrawnSolids world;
    // Gathered once before the loop, so the dots share one set of solids for their casts.
    world.Gather({&trail->gameObject()});
    const Rect screen{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    for (int i = 0; i < trail->shown(); ++i) {
        const RouteTrail::Dot& dot = trail->dots()[static_cast<size_t>(i)];
        if (!dot.object || !dot.object->activeInHierarchy() || !dot.core || !dot.rim) continue;
        ScreenMark mark;
        mark.kind = "trail-dot";
        // A dot sized to nothing is not drawn.
        if (!dot.rim->isActiveAndEnabled() || dot.rim->size.x <= 0.0f || dot.rim->size.z <= 0.0f) continue;
        Polygon rim = Disc(*dot.rim, project);
        if (rim.empty()) continue;
        // A dot too small for its bright core is its dark disc alone.
        const bool cored = dot.core->isActiveAndEnabled() && dot.core->size.x > 0.0f && dot.core->size.z > 0.0f;
        Polygon core = cored ? Disc(*dot.core, project) : Polygon{};
        if (core.empty()) {
            mark.fill = {rim};
        } else {
            mark.fill = {core};
            // Listing the core after the rim cuts it out, leaving the outline as the dark band
            // around the bright centre.
            mark.outline = {rim, core};
        }
        const Rect box = Box(mark.outline.empty() ? mark.fill : mark.outline);
        // Dots off the screen are dropped here, before the cost of a cast.
        if (!Overlap(box, screen)) continue;
        // Seen from the camera, the dot lies behind whatever the line to it meets first.
        const Vector3 at = dot.object->transform().position();
        // The cast below stops 0.1 short of the dot, so what lies right at it does not count as
        // cover: a dot 5 away is tested over 4.9. The 1e-3 check avoids dividing by a distance
        // near zero.
        const float distance = glm::length(at - eye);
        DrawnSolids::Hit hit;
        if (distance > 1e-3f && world.Cast(eye, (at - eye) / distance, distance - 0.1f, 0.0f, hit) && hit.shape &&
            hit.shape->renderer)
            mark.coveredBy = hit.shape->renderer->gameObject().name;
        // A solid in the way takes precedence; the HUD is named only when nothing else covers the
        // dot.
        for (const Rect& r : hud)
            if (mark.coveredBy.empty() && Overlap(box, r)) mark.coveredBy = "hud";
        out.push_back(std::move(mark));
    }
}

// Null is accepted, so results of GameObject::Find can be passed in unchecked.
void Add(std::vector<ScreenMark>& out, const GameObject* go, const char* kind) {
    if (!go || !go->activeInHierarchy()) return;
    if (const auto* image = go->GetComponent<Image>(); image && image->isVisible())
        out.push_back(GuidanceMarks::ImageMark(*image, kind));
}

// A health bar: its fill, framed by the dark back it lies in.
void HealthBar(std::vector<ScreenMark>& out, const Image* fill, const char* kind) {
    if (!fill || !fill->gameObject().activeInHierarchy() || !fill->gameObject().parent()) return;
    const auto* back = fill->gameObject().parent()->GetComponent<Image>();
    if (!back || !back->isVisible()) return;
    const Rect full = fill->screenRect(), frame = back->screenRect();
    Rect part = full;
    // The left edge stays put while the width shrinks: a 200 pixel bar at fillAmount 0.25 gives a
    // 50 pixel fill.
    part.width *= Mathf::Clamp01(fill->fillAmount);
    ScreenMark mark;
    mark.kind = kind;
    // An empty bar has no fill polygon but is still reported with its outline.
    if (part.width > 0.0f) mark.fill = {Rounded(part, 0.0f)};
    // The full bar is cut from the frame, not just the filled part, so the spent stretch belongs
    // to neither fill nor outline.
    mark.outline = {Rounded(frame, std::min(frame.width, frame.height) * 0.2f), Rounded(full, 0.0f)};
    out.push_back(std::move(mark));
}
} // namespace

ScreenMark GuidanceMarks::ImageMark(const Image& image, const char* kind) {
    ScreenMark mark;
    mark.kind = kind;
    const Rect r = image.screenRect();
    const Sprite* sprite = image.displayedSprite();
    if (sprite && !sprite->pieces.empty()) {
        // With a single piece, first and last are the same, so it becomes the fill and the mark
        // has no outline.
        mark.fill = PieceRegion(sprite->pieces.back(), r);
        if (sprite->pieces.size() > 1) {
            // The outline is what the first piece covers outside the fill.
            mark.outline = PieceRegion(sprite->pieces.front(), r);
            for (const auto& polygon : mark.fill) mark.outline.push_back(polygon);
        }
    } else {
        mark.fill = ShapeRegion(sprite, r);
    }
    // Only the image's own rotation is read, so a turned parent does not count. The angle is made
    // signed: 350 becomes -10.
    float angle = EulerAngles(image.gameObject().transform().localRotation).z;
    if (angle > 180.0f) angle -= 360.0f;
    if (const RectTransform* rt = image.rectTransform()) {
        const Vector3 pivot = rt->screenPosition();
        // Fill and outline turn about the same pivot, so they stay aligned.
        Turn(mark.fill, Vector2(pivot.x, pivot.y), angle);
        Turn(mark.outline, Vector2(pivot.x, pivot.y), angle);
    }
    return mark;
}

// Appends to out without clearing it, so marks already there are kept.
void GuidanceMarks::Collect(std::vector<ScreenMark>& out) {
    const std::vector<Rect> hud = HudElement::Shown();
    TrailDots(out, hud);
    for (auto* wp : FindObjectsOfType<WayPoint>())
        if (wp->isActiveAndEnabled() && wp->WayPointf) Add(out, &wp->WayPointf->gameObject(), "marker");
    // The pointer's holder is checked here, and Add then checks the arrow itself, so both must be
    // active.
    if (auto* pointer = GoalPointer::instance.get();
        pointer && pointer->Pointer && pointer->Pointer->activeInHierarchy())
        Add(out, pointer->Arrow.get(), "goal-pointer");
    Add(out, GameObject::Find("JoystickPointerArrow"), "tutorial-arrow");
    Add(out, GameObject::Find("CaptionArrow"), "caption-arrow");
    for (auto* hudOf : FindObjectsOfType<FightHud>()) {
        HealthBar(out, hudOf->MouseHealthFill.get(), "health-bar");
        if (hudOf->EnemyHealthBar && hudOf->EnemyHealthBar->activeInHierarchy())
            HealthBar(out, hudOf->EnemyHealthFill.get(), "enemy-health-bar");
    }
}

void GuidanceMarks::Register() {
    ScreenMarks::Register("Guidance", Collect);
}
