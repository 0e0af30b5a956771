// What the simulated ad networks look like on screen: the banner views and the full-screen ad panel, as the
// renderer's overlay layers (banners under the other layers, the full-screen ad over everything).
#pragma once

#include "platform/ui/OverlayDrawList.h"

#include <vector>

struct AdOverlayBanner;
struct AdOverlayFullScreen;

class AdOverlayPicture {
public:
    static constexpr const char* BannerLayer = "ads.banners";
    static constexpr const char* FullScreenLayer = "ads.fullscreen";

    // Puts the two layers in the overlay list; they read the ad overlay's state at every draw. Idempotent.
    static void Install();

    static std::vector<OverlayCommand> Banners(const std::vector<AdOverlayBanner>& banners);
    static std::vector<OverlayCommand> FullScreen(const AdOverlayFullScreen& ad, int screenWidth, int screenHeight);
};
