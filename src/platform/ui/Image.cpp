/*
 * Names the displayed sprite and snaps the screen rectangle to whole pixels.
 */
#include "platform/ui/Image.h"

#include <cmath>

std::string Image::displayedSpriteName() const {
    const Sprite* s = displayedSprite();
    return s ? s->name : std::string();
}

Rect Image::GetPixelAdjustedRect() const {
    Rect r = screenRect();
    float x0 = std::round(r.x), y0 = std::round(r.y);
    // Rounds edges, not the size, so images sharing an edge stay flush: x 10.4 and width 5.2
    // become 10 to 16.
    float x1 = std::round(r.x + r.width), y1 = std::round(r.y + r.height);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}
