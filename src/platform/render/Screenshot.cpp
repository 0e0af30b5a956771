/*
 * Copies the back buffer into a bitmap, turns it the right way up, makes it opaque and saves it as
 * a PNG, with each overload ending in Capture(int, int).
 */
#include "platform/render/Screenshot.h"

#include "platform/render/Window.h"

#include <epoxy/gl.h>

Bitmap Screenshot::Capture(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    Bitmap img(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are copied without padding, as the bitmap stores them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    // GL returns the bottom row first.
    img.FlipVertically();
    // The window has no use for alpha; keep the picture opaque whatever the blending left behind.
    for (size_t i = 3; i < img.pixels().size(); i += 4) img.pixels()[i] = 255;
    return img;
}

Bitmap Screenshot::Capture(const Window& window) {
    return Capture(window.width(), window.height());
}

bool Screenshot::Save(const Window& window, const std::string& path) {
    return Capture(window).WritePng(path);
}

bool Screenshot::Save(const std::string& path) {
    Window* w = Window::Current();
    return w && Save(*w, path);
}
