// An axis-aligned rectangle in screen pixels, measured from the bottom-left corner.
#pragma once

#include "platform/core/Math.h"

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // Edges included on the low side only, so two touching rectangles never both claim a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Shares some area with `o` (touching edges do not count).
    bool Overlaps(const Rect& o) const { return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax(); }
    // `inner` lies wholly within this one.
    bool Holds(const Rect& inner) const {
        return inner.x >= x && inner.y >= y && inner.xMax() <= xMax() && inner.yMax() <= yMax();
    }
    bool operator==(const Rect&) const = default;
};
