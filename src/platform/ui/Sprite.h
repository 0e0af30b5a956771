// A named picture: a colour and a shape drawn by the renderer, or a PNG asset.
#pragma once

#include "platform/core/Math.h"

#include <string>

struct Sprite {
    std::string name;
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // "rect", "rounded", "circle", "ring", "triangle" or "icon:<name>" (e.g. "icon:play").
    std::string shape = "rect";
    std::string png; // asset name of a PNG under the asset folder; empty for the shape
    bool missing = false; // a placeholder made for a name nobody defined
};
