// What a window reports, in plain form: the window feeds it to the frame, a recording keeps it.
#pragma once

#include "platform/core/Math.h"

#include <string>

struct WindowEvent {
    enum class Type {
        Quit,
        Resized, // width, height: new drawable size in pixels
        FocusLost,
        FocusGained,
        Minimized,
        Restored,
        KeyDown, // key: lower-case key name ("w", "up", "space", "left shift", "escape", "f11")
        KeyUp,
        PointerDown, // pointerId: -1 left mouse button, -2 right, -3 middle, >= 0 touch fingers
        PointerMove, // -1 for every mouse move, and -2 too while the right button is held
        PointerUp,
        Scroll, // scroll: wheel steps, positive away from the user
    };
    Type type = Type::Quit;
    std::string key;
    bool repeat = false;
    int pointerId = 0;
    // Drawable pixels from the bottom-left corner, like screen points of the UI.
    Vector2 position{0.0f};
    int width = 0;
    int height = 0;
    float scroll = 0.0f;
};
