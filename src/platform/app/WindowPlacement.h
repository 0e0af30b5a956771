// Where the window was: its size, position and full-screen choice, kept in the preference store between runs.
#pragma once

#include "platform/core/ScreenArea.h"

#include <optional>
#include <string>
#include <vector>

struct WindowPlacement {
    // Window size and top-left corner in screen coordinates (the windowed size, also while full-screen).
    int x = 0;
    int y = 0;
    int width = 1280;
    int height = 720;
    bool hasPosition = false;
    bool fullscreen = false;

    bool operator==(const WindowPlacement&) const = default;
};

namespace WindowPlacementStore {
inline constexpr const char* kWidthKey = "WindowWidth";
inline constexpr const char* kHeightKey = "WindowHeight";
inline constexpr const char* kXKey = "WindowX";
inline constexpr const char* kYKey = "WindowY";
inline constexpr const char* kFullscreenKey = "WindowFullscreen";
inline constexpr int kMinWidth = 320;
inline constexpr int kMinHeight = 240;
inline constexpr int kMaxWidth = 7680;
inline constexpr int kMaxHeight = 4320;
// Beyond any desktop; keeps the fitting arithmetic far from overflow.
inline constexpr int kMaxCoordinate = 100000;

// The stored placement, or nothing when no size was stored; a position is only taken with both coordinates. A
// damaged value is refused with one warning naming it and what is used instead; with `refused` given the
// warnings go there instead of the log.
std::optional<WindowPlacement> Load(std::vector<std::string>* refused = nullptr);
void Save(const WindowPlacement& placement);
// Fits the placement to the displays that exist: too large shrinks to the display, a window whose title bar
// would be off every display moves back onto the first one (centred when it had no position).
WindowPlacement Clamp(WindowPlacement placement, const std::vector<ScreenArea>& displays);
} // namespace WindowPlacementStore
