// Simple vector icons for sprites named "icon:<name>" (play, pause, sound, home, lock, ...), drawn from shapes.
#pragma once

#include "platform/render/Renderer2D.h"

#include <string>
#include <vector>

class IconPainter {
public:
    // Draws the icon centred in `r`; false (nothing drawn) for a name it does not know.
    static bool Draw(Renderer2D& r2d, const std::string& name, const Rect& r, const Vector4& color);
    static std::vector<std::string> Names();
};
