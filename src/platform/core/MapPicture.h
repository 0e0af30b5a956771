// What a top-down map of the loaded scenes shows: the ground rectangle, marks, paths, a legend and a caption.
// Plain data; the renderer draws it (render/TopDownMap.h).
#pragma once

#include "platform/core/Math.h"

#include <string>
#include <vector>

// The ground rectangle a map shows and the picture's size: +x to the right, +z up.
struct MapView {
    float minX = -10.0f, minZ = -10.0f, maxX = 10.0f, maxZ = 10.0f;
    int width = 1200, height = 1200;
    // Items whose lowest point is above this are left out, so roofs and ceilings do not hide the rooms.
    float cutHeight = 1e30f;

    // Pixels of the PNG for a world point: x from the left, y from the top row.
    Vector2 ToPixel(const Vector3& world) const;
    // The same point from the bottom-left, as the overlay pass draws.
    Vector2 ToOverlay(const Vector3& world) const;
    // The smallest view of that aspect that holds [lo, hi] (x and z) with `margin` metres around it.
    static MapView Around(Vector3 lo, Vector3 hi, int longSide, float margin);
};

enum class MapShape { Dot, Ring, Square, Diamond, Triangle, Cross };

struct MapMark {
    Vector3 position{0.0f};
    MapShape shape = MapShape::Dot;
    Vector4 color{1.0f};
    float size = 12.0f; // pixels across
    std::string label;  // set beside the mark, empty for none
};

// A polyline on the ground; one colour per point (the segment after a point takes its colour).
struct MapPath {
    std::vector<Vector3> points;
    std::vector<Vector4> colors;
    float width = 4.0f; // pixels
};

struct MapLegendEntry {
    MapShape shape = MapShape::Dot;
    Vector4 color{1.0f};
    std::string text;
};

struct MapPicture {
    MapView view;
    std::vector<MapPath> paths;
    std::vector<MapMark> marks;
    std::vector<MapLegendEntry> legend;
    std::vector<std::string> caption; // lines in the top-left corner
    // A bar from the first to the last colour, captioned at both ends (what a path's colours mean).
    Vector4 rampFrom{0.0f}, rampTo{0.0f};
    std::string rampStart, rampEnd;
    Vector4 background{0.12f, 0.13f, 0.15f, 1.0f};
};
