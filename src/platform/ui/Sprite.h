// A named picture: a colour and a shape drawn by the renderer, or a PNG asset.
#pragma once

#include "platform/core/Math.h"

#include <string>
#include <vector>

// One coloured piece of a drawn sprite, in a unit square (-0.5..0.5 each way, y up) fitted to the middle of the
// image's rectangle.
struct SpritePiece {
    enum class Kind { Disc, Ring, Box, Triangle, Line };
    Kind kind = Kind::Disc;
    Vector4 color{1.0f};
    // Disc, Ring: centre a, radius r (Ring: width w). Box: corners a and b, corner radius r. Triangle: a, b, c.
    // Line: from a to b, w wide.
    Vector2 a{0.0f}, b{0.0f}, c{0.0f};
    float r = 0.0f, w = 0.0f;
};

struct Sprite {
    std::string name;
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // "rect", "rounded", "circle", "ring", "triangle" or "icon:<name>" (e.g. "icon:play").
    std::string shape = "rect";
    std::string png;      // asset name of a PNG under the asset folder; empty for the shape
    bool missing = false; // a placeholder made for a name nobody defined
    // When not empty, the sprite is drawn from these pieces, back to front, each tinted by the image's colour.
    std::vector<SpritePiece> pieces;
};
