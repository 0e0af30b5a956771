/*
 * Moves a UI box, and shrinks it if need be, so that it stays inside the screen and off the
 * banners and other obstacles. Each LateUpdate rebuilds the box from its authored position,
 * gathers the obstacles in screen pixels, asks Place for a rectangle and turns the answer into a
 * fit scale and an anchored position. Awake must record the authored position before LateUpdate
 * first overwrites it; starting from that record keeps moves from adding up. Nudge is a cheaper
 * search that falls back on Place, and NudgeMemo saves repeating it for unchanged input.
 */
#include "monetization/BannerClearance.h"

#include "monetization/AdmobMonetization.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Room kept between a moved box and the screen's edge or a banner.
constexpr float kMargin = 8.0f;

// On the screen and off every obstacle.
bool Clear(const Rect& r, const Rect& screen, const std::vector<Rect>& obstacles) {
    if (!screen.Holds(r)) return false;
    for (const Rect& o : obstacles)
        if (r.Overlaps(o)) return false;
    return true;
}

Rect Of(const AdOverlayRect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}
} // namespace

std::vector<Rect> BannerClearance::BannerRects(bool withBigBanner) {
    std::vector<Rect> out;
    AddBannerRects(withBigBanner, out);
    return out;
}

void BannerClearance::AddBannerRects(bool withBigBanner, std::vector<Rect>& out) {
    // The manager's positions and sizes are used whether or not a banner is showing, so the room
    // stays reserved while banners come and go.
    auto* m = QuillmontMonetization::MonetizationManager::instance.get();
    if (!m) return;
    out.push_back(
        Of(AdOverlay::LayOut(AdmobMonetization::BannerPositionFor(m->BPos, AdPosition::BottomCenter), m->BW, m->BH)));
    if (withBigBanner)
        out.push_back(Of(AdOverlay::LayOut(AdmobMonetization::BigBannerPositionFor(m->BBPos, AdPosition::BottomCenter),
                                           m->BBW, m->BBH)));
}

// Each axis gets 3 + 2n candidate values for n obstacles, so two banners give 7 by 7, or 49,
// corners to test.
Rect BannerClearance::Nudge(const Rect& box, const Rect& screen, const std::vector<Rect>& obstacles, float& scale) {
    scale = 1.0f;
    const auto clear = [&](const Rect& r) { return Clear(r, screen, obstacles); };
    if (clear(box) || box.width <= 0.0f || box.height <= 0.0f) return box;
    // Candidate corners: where the box stays, or sits just beside an obstacle's edge or the screen's.
    std::vector<float> xs = {box.x, screen.x + kMargin, screen.xMax() - kMargin - box.width};
    std::vector<float> ys = {box.y, screen.y + kMargin, screen.yMax() - kMargin - box.height};
    for (const Rect& o : obstacles) {
        // For an obstacle from x 100 to 300 and a box 50 wide, the candidates are 100 - 8 - 50 =
        // 42 and 300 + 8 = 308.
        xs.push_back(o.x - kMargin - box.width);
        xs.push_back(o.xMax() + kMargin);
        ys.push_back(o.y - kMargin - box.height);
        ys.push_back(o.yMax() + kMargin);
    }
    Rect best = box;
    float bestDistance = INFINITY;
    for (float x : xs)
        for (float y : ys) {
            Rect r{x, y, box.width, box.height};
            float d = glm::length(r.center() - box.center());
            // The distance is compared first because the clear test walks every obstacle. On a tie
            // the earlier candidate stays.
            if (d < bestDistance && clear(r)) {
                bestDistance = d;
                best = r;
            }
        }
    return bestDistance < INFINITY ? best : Place(box, screen, obstacles, scale);
}

namespace {
bool SameBits(const Rect* a, const Rect* b, size_t n) {
    // An empty vector may hand over a null pointer, which memcmp must not get even for zero bytes.
    // Comparing bits also lets a NaN match itself, where a float comparison would search again
    // every frame.
    return n == 0 || std::memcmp(a, b, n * sizeof(Rect)) == 0;
}
} // namespace

Rect BannerClearance::NudgeMemo::Nudge(const Rect& box, const Rect& screen, const std::vector<Rect>& obstacles,
                                       float& scale) {
    if (!valid_ || !SameBits(&box, &box_, 1) || !SameBits(&screen, &screen_, 1) ||
        obstacles.size() != obstacles_.size() || !SameBits(obstacles.data(), obstacles_.data(), obstacles.size())) {
        placed_ = BannerClearance::Nudge(box, screen, obstacles, scale_);
        box_ = box;
        screen_ = screen;
        obstacles_ = obstacles;
        valid_ = true;
    }
    scale = scale_;
    return placed_;
}

// With n obstacles there are 2 + 2n edges on each axis; two obstacles give 6 edges, 15 spans an
// axis and 225 rectangles to try. The work grows steeply with each obstacle added.
Rect BannerClearance::Place(const Rect& box, const Rect& screen, const std::vector<Rect>& obstacles, float& scale) {
    scale = 1.0f;
    const auto clear = [&](const Rect& r) { return Clear(r, screen, obstacles); };
    // An empty box goes back unchanged, as the scale below divides by its width and height.
    if (clear(box) || box.width <= 0.0f || box.height <= 0.0f) return box;

    // The free rectangles: every span between two edges (the screen's, the obstacles') on each axis that meets
    // no obstacle, shrunk by the margin.
    std::vector<float> xs = {screen.x, screen.xMax()}, ys = {screen.y, screen.yMax()};
    // Clamping keeps every span on the screen. Edges that coincide after it give spans of no
    // width, which the room test below drops.
    for (const Rect& o : obstacles) {
        xs.insert(xs.end(), {std::clamp(o.x, screen.x, screen.xMax()), std::clamp(o.xMax(), screen.x, screen.xMax())});
        ys.insert(ys.end(), {std::clamp(o.y, screen.y, screen.yMax()), std::clamp(o.yMax(), screen.y, screen.yMax())});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const Vector2 centre = box.center();
    Rect best = box;
    float bestScale = -1.0f, bestMove = std::numeric_limits<float>::max();
    for (size_t x0 = 0; x0 < xs.size(); ++x0)
        for (size_t x1 = x0 + 1; x1 < xs.size(); ++x1)
            for (size_t y0 = 0; y0 < ys.size(); ++y0)
                for (size_t y1 = y0 + 1; y1 < ys.size(); ++y1) {
                    Rect free{xs[x0], ys[y0], xs[x1] - xs[x0], ys[y1] - ys[y0]};
                    bool blocked = false;
                    for (const Rect& o : obstacles) blocked = blocked || free.Overlaps(o);
                    if (blocked) continue;
                    Rect room{free.x + kMargin, free.y + kMargin, free.width - 2 * kMargin, free.height - 2 * kMargin};
                    if (room.width <= 0.0f || room.height <= 0.0f) continue;
                    // The tighter axis decides: a box of 400 by 150 in a room of 300 by 100 gets
                    // min(1, 0.75, 0.667) = 0.667 and becomes about 267 by 100.
                    float s = std::min({1.0f, room.width / box.width, room.height / box.height});
                    Vector2 size(box.width * s, box.height * s);
                    // As near the authored place as the room allows.
                    Vector2 c(std::clamp(centre.x, room.x + size.x / 2, room.xMax() - size.x / 2),
                              std::clamp(centre.y, room.y + size.y / 2, room.yMax() - size.y / 2));
                    float move = glm::length(c - centre);
                    // Scale comes before distance, so a far place at full size beats a near one at
                    // 0.9. Scales within 1e-4 count as equal, or rounding would decide instead of
                    // the distance.
                    if (s > bestScale + 1e-4f || (std::abs(s - bestScale) <= 1e-4f && move < bestMove)) {
                        bestScale = s;
                        bestMove = move;
                        best = Rect{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
                    }
                }
    // No room was found, so the box keeps its place and scale stays 1.
    if (bestScale <= 0.0f) return box;
    scale = bestScale;
    return best;
}

UiLayout BannerClearance::ParentLayout(const RectTransform& rt) {
    if (const RectTransform* p = rt.parentRect()) return parentLayout_.Of(p->gameObject());
    const Canvas* c = rt.canvas();
    return UiLayout::Screen(c ? parentLayout_.Of(c->gameObject()).unit.x : 1.0f);
}

void BannerClearance::Awake() {
    if (auto* rt = GetComponent<RectTransform>()) authored_ = rt->anchoredPosition;
}

void BannerClearance::LateUpdate() {
    auto* rt = UiComponents::Exact<RectTransform>(gameObject());
    if (!rt) return;
    if (onlyWhenScaledUp && Canvas::uiScale() <= 1.0f) {
        // Both values are put back because an earlier frame at a larger UI scale may have changed
        // them.
        rt->fitScale = Vector2(1.0f);
        rt->anchoredPosition = authored_;
        return;
    }
    // The box at its authored place and full size (an opening animation of its scale aside).
    const UiLayout parent = ParentLayout(*rt);
    const Vector2 ppos(parent.rect.x, parent.rect.y), psize(parent.rect.width, parent.rect.height);
    // With a parent of 1000 by 500 at the origin, both anchors and the pivot at (0.5, 0), a size
    // delta of (200, 100), a unit of 2 and an authored position of (0, 10), the size is 400 by
    // 200, the pivot lands at (500, 20) and the box starts at (300, 20).
    const Vector2 span = (rt->anchorMax - rt->anchorMin) * psize;
    const Vector2 size = span + rt->sizeDelta * parent.unit;
    const Vector2 pivotAt = ppos + rt->anchorMin * psize + span * rt->pivot + authored_ * parent.unit;
    const Rect box{pivotAt.x - rt->pivot.x * size.x, pivotAt.y - rt->pivot.y * size.y, size.x, size.y};

    const Rect screen{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    float scale = 1.0f;
    std::vector<Rect>& obstacles = obstacles_;
    obstacles.clear();
    AddBannerRects(bigBanner, obstacles);
    // Each memo belongs to the element at the same index, and the loop below needs one for every
    // entry.
    clearOfLayouts_.resize(alsoClearOf.size());
    for (size_t i = 0; i < alsoClearOf.size(); ++i)
        if (const Ref<GameObject>& other = alsoClearOf[i]; other && other->activeInHierarchy())
            if (UiComponents::Exact<RectTransform>(*other)) obstacles.push_back(clearOfLayouts_[i].Of(*other).rect);
    if (alsoClearOfRects) alsoClearOfRects(obstacles);
    const Rect placed = Place(box, screen, obstacles, scale);
    // The pivot that puts the scaled box there; the fit scale works about the pivot.
    const Vector2 placedPivot = Vector2(placed.x, placed.y) + rt->pivot * Vector2(placed.width, placed.height);
    rt->fitScale = Vector2(scale);
    // The move is in pixels and anchoredPosition in parent units: 60 pixels at a unit of 2 add 30.
    // A box that is clear moves by nothing and so returns to its authored place.
    rt->anchoredPosition = authored_ + (placedPivot - pivotAt) / parent.unit;
}
