// Reads the frame being drawn (the back buffer, before Swap) and writes it as a PNG.
#pragma once

#include "platform/render/Bitmap.h"

#include <string>

class Window;

class Screenshot {
public:
    // The bottom-left width x height pixels of the default framebuffer, rows top to bottom.
    static Bitmap Capture(int width, int height);
    static Bitmap Capture(const Window& window);
    // False when there is no window or the file cannot be written.
    static bool Save(const Window& window, const std::string& path);
    // Uses Window::Current().
    static bool Save(const std::string& path);
};
