// One small GL window shared by the render tests (the offscreen video driver unless the caller chose one).
#pragma once

#include "platform/render/Bitmap.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

inline Window* TestWindow() {
    static std::unique_ptr<Window> window;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // Never pop a window up on a developer's desktop; SDL's offscreen driver gives the same software GL.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions o;
        o.width = 320;
        o.height = 240;
        o.vsync = false;
        o.title = "render test";
        std::string error;
        window = Window::Create(o, error);
        if (!window) std::fprintf(stderr, "no GL window: %s\n", error.c_str());
    }
    return window.get();
}

// Skips the test without a GL 3.3 context; HM_REQUIRE_GL=1 (set in CI) turns that into a failure.
#define REQUIRE_GL_WINDOW(win)                                                                                         \
    Window* win = TestWindow();                                                                                        \
    if (!win) {                                                                                                        \
        if (std::getenv("HM_REQUIRE_GL")) FAIL() << "no GL 3.3 context";                                               \
        GTEST_SKIP() << "no GL 3.3 context";                                                                           \
    }

inline bool Near(Rgba8 c, int r, int g, int b, int tol = 40) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

inline std::ostream& operator<<(std::ostream& os, Rgba8 c) {
    return os << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
