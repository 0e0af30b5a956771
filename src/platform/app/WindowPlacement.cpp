/*
 * Reads a window's size, position and full-screen flag from the preference store, writes them
 * back, and fits them to the displays at hand. Load checks each stored number against a fixed
 * range but knows nothing of the displays, so its result can still lie where no display is. Clamp
 * settles that: it chooses one display, shrinks the size to it and then moves the position.
 * Nothing is kept here between calls.
 */
#include "platform/app/WindowPlacement.h"

#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/StoredNumber.h"

#include <algorithm>

namespace WindowPlacementStore {

std::optional<WindowPlacement> Load(std::vector<std::string>* refused) {
    if (!PlayerPrefs::HasKey(kWidthKey) || !PlayerPrefs::HasKey(kHeightKey)) return std::nullopt;
    auto read = [refused](const char* key, int min, int max, int fallback, std::string_view fallbackText = {}) {
        StoredNumber::Reading r = StoredNumber::Read(key, min, max, fallback, fallbackText);
        if (!r.refusal.empty()) {
            if (refused) {
                refused->push_back(r.refusal);
            } else {
                Log::Warning(r.refusal);
            }
        }
        return r;
    };
    WindowPlacement p;
    p.width = read(kWidthKey, kMinWidth, kMaxWidth, p.width).value;
    p.height = read(kHeightKey, kMinHeight, kMaxHeight, p.height).value;
    if (PlayerPrefs::HasKey(kXKey) && PlayerPrefs::HasKey(kYKey)) {
        constexpr const char* kCentred = "no stored position (the window centred)";
        auto x = read(kXKey, -kMaxCoordinate, kMaxCoordinate, 0, kCentred);
        auto y = read(kYKey, -kMaxCoordinate, kMaxCoordinate, 0, kCentred);
        // A coordinate that is no number at all leaves no position to go back to.
        p.hasPosition = !x.fallback && !y.fallback;
        if (p.hasPosition) {
            p.x = x.value;
            p.y = y.value;
        }
    }
    p.fullscreen = read(kFullscreenKey, 0, 1, 0).value != 0;
    return p;
}

void Save(const WindowPlacement& placement) {
    PlayerPrefs::SetInt(kWidthKey, placement.width);
    PlayerPrefs::SetInt(kHeightKey, placement.height);
    if (placement.hasPosition) {
        PlayerPrefs::SetInt(kXKey, placement.x);
        PlayerPrefs::SetInt(kYKey, placement.y);
    } else {
        // Load takes a position when both keys exist, so leaving the old ones would bring back a
        // place this placement no longer has.
        PlayerPrefs::DeleteKey(kXKey);
        PlayerPrefs::DeleteKey(kYKey);
    }
    PlayerPrefs::SetInt(kFullscreenKey, placement.fullscreen ? 1 : 0);
}

namespace {
// How much of the window's top edge must lie on a display for the player to grab it.
constexpr int kGrabMargin = 64;

// A window 1280 wide at x -1220 on a display from 0 to 1920 shows 60 units, less than 64, and
// fails; at x -1216 it passes.
bool TopEdgeOn(const WindowPlacement& p, const ScreenArea& d) {
    int left = std::max(p.x, d.x), right = std::min(p.x + p.width, d.x + d.width);
    return p.y >= d.y && p.y < d.y + d.height && right - left >= std::min(kGrabMargin, p.width);
}
} // namespace

WindowPlacement Clamp(WindowPlacement p, const std::vector<ScreenArea>& displays) {
    p.width = std::max(p.width, kMinWidth);
    p.height = std::max(p.height, kMinHeight);
    if (displays.empty()) return p;
    const ScreenArea* home = &displays.front();
    if (p.hasPosition)
        for (const ScreenArea& d : displays)
            if (TopEdgeOn(p, d)) {
                home = &d;
                break;
            }
    if (home->width > 0) p.width = std::min(p.width, std::max(home->width, kMinWidth));
    if (home->height > 0) p.height = std::min(p.height, std::max(home->height, kMinHeight));
    if (!p.hasPosition) return p;
    // Shrinking can undo the match above: width 3000 at x -1900 overlaps a 1920 display at 0 by
    // 1100, but cut to 1920 only 20 remain, so the window is centred.
    if (!TopEdgeOn(p, *home)) {
        p.x = home->x + (home->width - p.width) / 2;
        p.y = home->y + (home->height - p.height) / 2;
    }
    // Keep the whole window on its display where it fits.
    p.x = std::clamp(p.x, home->x, std::max(home->x, home->x + home->width - p.width));
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires; a window taller than its display ends with its top edge at the display's.
    p.y = std::clamp(p.y, home->y, std::max(home->y, home->y + home->height - p.height));
    return p;
}

} // namespace WindowPlacementStore
