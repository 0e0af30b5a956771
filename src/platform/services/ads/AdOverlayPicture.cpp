/*
 * Turns the ad overlay's state into draw commands, one list for the banner layer and one for the
 * full-screen layer. Install registers a callback per layer; each callback fetches the current
 * overlay state and hands it to the matching builder. The builders work from their arguments alone
 * and keep nothing between calls, so they can be given hand-made ads. Each list is built back to
 * front: backgrounds first, then the text and marks that sit on them. Sizes are derived from the
 * ad's own rectangle, with y growing upwards.
 */
#include "platform/services/ads/AdOverlayPicture.h"

#include "platform/core/Screen.h"
#include "platform/services/ads/AdOverlay.h"

#include <algorithm>
#include <string>

namespace {
// Only the number type changes: the origin stays at the bottom-left corner, so yMax() is the top
// edge.
Rect ToRect(const AdOverlayRect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}
} // namespace

void AdOverlayPicture::Install() {
    OverlayDrawList::SetSource(
        BannerLayer, [] { return Banners(AdOverlay::VisibleBanners()); }, OverlayDrawList::Under);
    OverlayDrawList::SetSource(
        FullScreenLayer,
        []() -> std::vector<OverlayCommand> {
            // The callback holds its own optional, and an empty one gives an empty command list,
            // so the layer draws nothing between ads.
            std::optional<AdOverlayFullScreen> ad = AdOverlay::FullScreen();
            if (!ad) return {};
            return FullScreen(*ad, Screen::width(), Screen::height());
        },
        OverlayDrawList::Top);
}

std::vector<OverlayCommand> AdOverlayPicture::Banners(const std::vector<AdOverlayBanner>& banners) {
    std::vector<OverlayCommand> out;
    for (const AdOverlayBanner& b : banners) {
        Rect r = ToRect(b.rect);
        // A banner with no area gets no commands at all, not even its badge, whose minimum size
        // would otherwise still show.
        if (r.width <= 0.0f || r.height <= 0.0f) continue;
        out.push_back(OverlayDrawList::Box(r, {0.97f, 0.97f, 0.95f, 1.0f}));
        // The outline is 4% of the height but at least one pixel: 2 for a view 50 high, 10 for one
        // 250 high.
        out.push_back(OverlayDrawList::Outline(r, {0.55f, 0.55f, 0.6f, 1.0f}, std::max(1.0f, r.height * 0.04f)));
        // The small "Ad" badge real banners carry.
        float badge = std::max(10.0f, std::min(r.height * 0.3f, 28.0f));
        // The badge hangs two pixels below the top edge and right of the left edge. At a height of
        // 50 it is 15 high and 24 wide; from about 94 upwards the cap holds it at 28.
        Rect br{r.x + 2.0f, r.yMax() - badge - 2.0f, badge * 1.6f, badge};
        out.push_back(OverlayDrawList::Box(br, {0.98f, 0.78f, 0.1f, 1.0f}, badge * 0.2f));
        TextStyle bs;
        bs.size = badge * 0.7f;
        bs.bold = true;
        bs.color = {0.1f, 0.1f, 0.1f, 1.0f};
        bs.horizontal = TextHAlign::Center;
        bs.vertical = TextVAlign::Middle;
        bs.wrap = false;
        out.push_back(OverlayDrawList::Text("Ad", br, bs));
        TextStyle ls;
        // A narrow view (a medium rectangle at one pixel per unit) gets a smaller caption, so no word breaks.
        ls.size = std::max(8.0f, std::min({r.height * 0.3f, r.width * 0.08f, 40.0f}));
        // For a 300 by 250 view the size above is min(75, 24, 40) = 24, so the width decides; for
        // 320 by 50 it is min(15, 25.6, 40) = 15, so the height does.
        ls.color = {0.15f, 0.15f, 0.2f, 1.0f};
        ls.horizontal = TextHAlign::Center;
        ls.vertical = TextVAlign::Middle;
        ls.bestFit = true;
        ls.minSize = 6.0f;
        // The badge's width plus a gap of 6 is taken off both sides, not just the left, which
        // keeps the caption centred in the view. A 320 by 50 banner leaves 320 - 2 * 30 = 260 for
        // the text.
        out.push_back(OverlayDrawList::Text(
            b.caption(), {r.x + br.width + 6.0f, r.y, r.width - 2.0f * (br.width + 6.0f), r.height}, ls));
    }
    return out;
}

std::vector<OverlayCommand> AdOverlayPicture::FullScreen(const AdOverlayFullScreen& ad, int screenWidth,
                                                         int screenHeight) {
    std::vector<OverlayCommand> out;
    Rect panel = ToRect(ad.panel);
    // An ad without a laid-out panel still has to cover the game, so the screen size stands in.
    if (panel.width <= 0.0f || panel.height <= 0.0f)
        panel = {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    out.push_back(OverlayDrawList::Box(panel, {0.07f, 0.08f, 0.12f, 1.0f}));
    // Text and bar sizes follow the shorter side, so they stay in proportion in portrait and
    // landscape.
    float unit = std::min(panel.width, panel.height);
    TextStyle title;
    title.size = unit * 0.07f;
    title.bold = true;
    title.color = {1, 1, 1, 1};
    title.horizontal = TextHAlign::Center;
    title.vertical = TextVAlign::Middle;
    std::string label = ad.label.empty() ? "Advertisement" : ad.label;
    if (ad.test) label = "Test Ad\n" + label;
    // The title takes the band from 40% to 70% of the height and the status line below it the band
    // from 25% to 37%, so the two do not overlap.
    out.push_back(OverlayDrawList::Text(
        label, {panel.x, panel.y + panel.height * 0.4f, panel.width, panel.height * 0.3f}, title));
    TextStyle sub = title;
    sub.bold = false;
    sub.size = unit * 0.045f;
    sub.color = {0.8f, 0.82f, 0.9f, 1.0f};
    int left = ad.countdown();
    std::string status = ad.closeEnabled ? "You can close this ad" : "Closes in " + std::to_string(left) + " s";
    out.push_back(OverlayDrawList::Text(
        status, {panel.x, panel.y + panel.height * 0.25f, panel.width, panel.height * 0.12f}, sub));
    // Progress along the bottom edge.
    float t = ad.duration > 0.0f ? Mathf::Clamp01(ad.elapsed / ad.duration) : 1.0f;
    float barH = std::max(4.0f, unit * 0.012f);
    out.push_back(OverlayDrawList::Box({panel.x, panel.y, panel.width, barH}, {1, 1, 1, 0.2f}));
    // Drawn after the faint full-width track, so the filled part lies on top of it. An ad with no
    // duration counts as finished, which also avoids dividing by zero.
    out.push_back(OverlayDrawList::Box({panel.x, panel.y, panel.width * t, barH}, {0.98f, 0.78f, 0.1f, 1.0f}));
    Rect close = ToRect(ad.closeButton);
    if (close.width > 0.0f && close.height > 0.0f) {
        Vector4 cc = ad.closeEnabled ? Vector4(1, 1, 1, 1) : Vector4(0.45f, 0.45f, 0.5f, 1);
        // A radius of half the shorter side makes a square button a disc.
        out.push_back(OverlayDrawList::Box(close, Vector4(0, 0, 0, 0.5f), std::min(close.width, close.height) * 0.5f));
        if (ad.closeEnabled) {
            out.push_back(OverlayDrawList::Icon("close", close, cc));
        } else {
            TextStyle cs = sub;
            cs.size = std::min(close.width, close.height) * 0.45f;
            cs.color = cc;
            cs.wrap = false;
            // Until closing is allowed, the button shows the same countdown number as the status
            // line instead of the icon.
            out.push_back(OverlayDrawList::Text(std::to_string(left), close, cs));
        }
    }
    return out;
}
