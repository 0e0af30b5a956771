/*
 * Fits a world rectangle to a picture and converts world x and z to pixel positions, ignoring y.
 */
#include "platform/core/MapPicture.h"

#include <algorithm>
#include <cmath>

Vector2 MapView::ToOverlay(const Vector3& world) const {
    // The floor avoids division by zero for a view of no extent; points outside the view give
    // coordinates outside the picture.
    float u = (world.x - minX) / std::max(maxX - minX, 1e-6f);
    float w = (world.z - minZ) / std::max(maxZ - minZ, 1e-6f);
    return {u * static_cast<float>(width), w * static_cast<float>(height)};
}

Vector2 MapView::ToPixel(const Vector3& world) const {
    Vector2 p = ToOverlay(world);
    return {p.x, static_cast<float>(height) - p.y};
}

MapView MapView::Around(Vector3 lo, Vector3 hi, int longSide, float margin) {
    MapView v;
    float w = std::max(hi.x - lo.x, 1.0f) + margin * 2.0f;
    float d = std::max(hi.z - lo.z, 1.0f) + margin * 2.0f;
    float cx = 0.5f * (lo.x + hi.x), cz = 0.5f * (lo.z + hi.z);
    longSide = std::clamp(longSide, 64, 8192);
    if (w >= d) {
        v.width = longSide;
        v.height = std::max(64, static_cast<int>(std::lround(longSide * d / w)));
    } else {
        v.height = longSide;
        v.width = std::max(64, static_cast<int>(std::lround(longSide * w / d)));
    }
    // Metres per pixel the same both ways, so circles stay round.
    float mpp = std::max(w / static_cast<float>(v.width), d / static_cast<float>(v.height));
    // The coarser scale wins, so the other axis shows extra ground about the centre: 1000 by 10 m
    // at longSide 1200 gives 1200 by 64 pixels and a depth of about 53 m.
    float hw = 0.5f * mpp * static_cast<float>(v.width), hd = 0.5f * mpp * static_cast<float>(v.height);
    v.minX = cx - hw;
    v.maxX = cx + hw;
    v.minZ = cz - hd;
    v.maxZ = cz + hd;
    return v;
}
