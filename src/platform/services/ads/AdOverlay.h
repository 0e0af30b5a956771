// What the simulated ad networks put on screen: banner views at their positions and the full-screen ad panel.
// State only: AdOverlayPicture puts it in the renderer's overlay list, the UI routing asks IsFullScreenShowing()
// to hold taps back.
#pragma once

#include "platform/services/ads/AdNetwork.h"
#include "platform/services/ads/AdPolicy.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class AdPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight };

// Screen pixels; (x, y) is the bottom-left corner, y grows upwards (as pointer positions).
struct AdOverlayRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

struct AdOverlayBanner {
    uint64_t id = 0;
    AdNetwork network;
    AdFormat format = AdFormat::Banner;
    int tier = -1;
    AdPosition position = AdPosition::BottomCenter;
    int widthDp = 0;
    int heightDp = 0;
    bool shown = false;  // the app asked for it to be visible
    bool loaded = false; // it has content
    bool test = false;
    AdOverlayRect rect; // laid out for the current screen
    std::string label;
    bool visible() const { return shown && loaded; }
    // The words drawn on the view: its label, which already says "Test Ad: " for a test unit.
    std::string caption() const { return label.empty() ? std::string(test ? "Test Ad" : "Advertisement") : label; }
};

struct AdOverlayFullScreen {
    AdNetwork network;
    AdFormat format = AdFormat::Interstitial;
    int tier = -1;
    bool test = false;
    float duration = 0.0f; // unscaled seconds of the whole ad
    float elapsed = 0.0f;
    bool closeEnabled = false;
    AdOverlayRect panel;       // the whole screen
    AdOverlayRect closeButton; // top-right corner
    std::string label;         // format, network and tier
    int countdown() const;     // whole seconds left, rounded up
};

class AdOverlay {
public:
    // Read side.
    static bool IsFullScreenShowing();
    static std::optional<AdOverlayFullScreen> FullScreen();
    // The banner views that are visible now, laid out for the current screen size.
    static std::vector<AdOverlayBanner> VisibleBanners();
    static std::vector<AdOverlayBanner> AllBanners();
    // A tap in the window: on an enabled close button it closes the ad. True when the full-screen ad took it.
    static bool HandleTap(float x, float y);
    // How many full-screen ads of a format have been put on screen since the last reset.
    static int ShownCount(AdFormat format);
    static nlohmann::json ToJson();

    // Network side. Density-independent sizes are scaled by the screen's scale (Screen::scale()).
    static uint64_t AddBanner(const AdOverlayBanner& banner);
    static void SetBannerShown(uint64_t id, bool shown);
    static void SetBannerLoaded(uint64_t id, bool loaded);
    static void RemoveBanner(uint64_t id);
    static AdOverlayRect LayOut(AdPosition position, int widthDp, int heightDp);

    // Shows a full-screen ad; false when one is already on screen. `onClosed(watchedToEnd)` runs once, on the
    // main thread, in a later frame: when the viewer policy ends it, or when its close button is tapped. An ad
    // whose `owner` is gone leaves the screen without a callback.
    static bool BeginFullScreen(const AdOverlayFullScreen& ad, std::function<void(bool watchedToEnd)> onClosed,
                                std::weak_ptr<void> owner);
    // The same with no owner: it stays until it closes.
    static bool BeginFullScreen(const AdOverlayFullScreen& ad, std::function<void(bool watchedToEnd)> onClosed);
    // Advances the shown ad by this frame's unscaled step (the networks' per-frame work).
    static void Step(float unscaledDt);
};
