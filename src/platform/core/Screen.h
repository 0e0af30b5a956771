// Size of the screen in pixels (the window's drawable, or 1920x1080 headless), and its density: screen pixels
// per density-independent pixel, the unit ad networks size their views in.
#pragma once

#include "platform/core/EngineContext.h"

#include <algorithm>
#include <cmath>

class Screen {
public:
    static int width() { return st().width; }
    static int height() { return st().height; }
    static void SetSize(int w, int h) {
        st().width = w > 0 ? w : 1;
        st().height = h > 0 ? h : 1;
    }

    // The display's scale once the window has set one. Until then (headless) a phone's density: the short
    // side is 360 units (at least one pixel each), so the headless 1920x1080 screen has a scale of 3.
    static float scale() {
        const State& s = st();
        if (s.scale > 0.0f) return s.scale;
        return std::max(1.0f, static_cast<float>(std::min(s.width, s.height)) / 360.0f);
    }
    // The scale the window set, 0 while the headless density applies.
    static float displayScale() { return st().scale; }
    // 0 (or anything not a positive number) goes back to the headless density.
    static void SetScale(float s) { st().scale = std::isfinite(s) && s > 0.0f ? s : 0.0f; }
    // The scale of a display of `dpi` dots per inch: 96 is one pixel per unit. A display that reports no
    // usable DPI counts as 96, and one a little under 96 (a measured desktop monitor) does not shrink the
    // views below their nominal size; more than eight pixels per unit is no real display.
    static float ScaleForDpi(float dpi) {
        if (!std::isfinite(dpi) || dpi <= 0.0f) return 1.0f;
        return std::clamp(dpi / kBaseDpi, 1.0f, 8.0f);
    }
    static constexpr float kBaseDpi = 96.0f;

private:
    struct State {
        int width = 1920;
        int height = 1080;
        float scale = 0.0f;
    };
    static State& st() { return EngineContext::Value<State>(); }
};
