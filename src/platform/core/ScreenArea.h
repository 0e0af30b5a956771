// A rectangle in the desktop's screen coordinates (top-left origin): a display, or where a window sits.
#pragma once

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
