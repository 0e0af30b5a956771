// How a drawn object looks: its colour, an optional texture, lit or not.
#pragma once

#include "platform/core/Math.h"

#include <string>

struct Material {
    std::string name = "Default";
    Vector4 color{0.8f, 0.8f, 0.8f, 1.0f};
    std::string texture; // asset name of a PNG, empty for none
    bool unlit = false;
};
