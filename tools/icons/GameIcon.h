// The game's icon (the house mouse's head before a house, in the menus' colours), drawn with the UI pass so the
// launcher's icons and the window's are one picture at every size.
#pragma once

#include "platform/render/Bitmap.h"

#include <string>

class Renderer2D;
struct Rect;

class GameIcon {
public:
    // Draws the icon filling the square `r` over a transparent target.
    static void Draw(Renderer2D& r2d, const Rect& r);
    // A `size` x `size` picture with transparent corners and smooth edges; needs a current GL 3.3 context.
    // Empty, with `error` set, when the driver cannot draw offscreen.
    static Bitmap Render(int size, std::string& error);
};
