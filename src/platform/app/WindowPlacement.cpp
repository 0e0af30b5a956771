/*
 * Keeps the window's size, position and fullscreen state in the player preferences and fits a
 * placement to the displays present. Load gives nothing when the size is absent or too small, and
 * a placement without a position when either coordinate is unusable. Clamp then adjusts the
 * result, leaving an unset position unset.
 */
#include "platform/app/WindowPlacement.h"

#include "platform/services/PlayerPrefs.h"

#include <algorithm>
#include <climits>

namespace WindowPlacementStore {

std::optional<WindowPlacement> Load() {
    if (!PlayerPrefs::HasKey(kWidthKey) || !PlayerPrefs::HasKey(kHeightKey)) return std::nullopt;
    WindowPlacement p;
    p.width = PlayerPrefs::GetInt(kWidthKey, 0);
    p.height = PlayerPrefs::GetInt(kHeightKey, 0);
    if (p.width < kMinWidth || p.height < kMinHeight) return std::nullopt;
    if (PlayerPrefs::HasKey(kXKey) && PlayerPrefs::HasKey(kYKey)) {
        // INT_MIN marks text that is not a number.
        p.x = PlayerPrefs::GetInt(kXKey, INT_MIN);
        p.y = PlayerPrefs::GetInt(kYKey, INT_MIN);
        p.hasPosition = p.x != INT_MIN && p.y != INT_MIN;
        if (!p.hasPosition) p.x = p.y = 0;
    }
    p.fullscreen = PlayerPrefs::GetInt(kFullscreenKey, 0) != 0;
    return p;
}

void Save(const WindowPlacement& placement) {
    PlayerPrefs::SetInt(kWidthKey, placement.width);
    PlayerPrefs::SetInt(kHeightKey, placement.height);
    if (placement.hasPosition) {
        PlayerPrefs::SetInt(kXKey, placement.x);
        PlayerPrefs::SetInt(kYKey, placement.y);
    } else {
        // Otherwise Load would pair the new size with a position from an earlier save.
        PlayerPrefs::DeleteKey(kXKey);
        PlayerPrefs::DeleteKey(kYKey);
    }
    PlayerPrefs::SetInt(kFullscreenKey, placement.fullscreen ? 1 : 0);
}

namespace {
// How much of the window's top edge must lie on a display for the player to grab it.
constexpr int kGrabMargin = 64;

bool TopEdgeOn(const WindowPlacement& p, const ScreenArea& d) {
    int left = std::max(p.x, d.x), right = std::min(p.x + p.width, d.x + d.width);
    // With a display 1920 wide at x 0, an 800 wide window at x 1860 shows 60 pixels and fails,
    // while at 1850 it shows 70 and passes. A window narrower than the margin must lie fully
    // inside.
    return p.y >= d.y && p.y < d.y + d.height && right - left >= std::min(kGrabMargin, p.width);
}
} // namespace

WindowPlacement Clamp(WindowPlacement p, const std::vector<ScreenArea>& displays) {
    p.width = std::max(p.width, kMinWidth);
    p.height = std::max(p.height, kMinHeight);
    if (displays.empty()) return p;
    // The first display is the fallback when the window has no position or its top edge is on none
    // of them.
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
    // Checked again because shrinking can pull the window off its display: at x -2000 and 2500
    // wide it reaches 500, but cut to 1920 it ends at -80 and gets centred.
    if (!TopEdgeOn(p, *home)) {
        p.x = home->x + (home->width - p.width) / 2;
        p.y = home->y + (home->height - p.height) / 2;
    }
    // Keep the whole window on its display where it fits.
    p.x = std::clamp(p.x, home->x, std::max(home->x, home->x + home->width - p.width));
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A window larger than its display is aligned to the top left.
    p.y = std::clamp(p.y, home->y, std::max(home->y, home->y + home->height - p.height));
    return p;
}

} // namespace WindowPlacementStore
