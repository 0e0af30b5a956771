// Size of the screen in pixels (the window's drawable, or 1920x1080 headless).
#pragma once

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }

private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
};
