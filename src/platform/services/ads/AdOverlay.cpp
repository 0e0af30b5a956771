/*
 * Keeps the simulated ads that are on screen: banners by id and at most one full-screen ad, all in
 * the overlay part of AdServicesState. BeginFullScreen fills the slot, Step adds frame time, and
 * Step or HandleTap ends the ad through Close, which runs its callback. An ad whose owner has gone
 * is dropped by Live without a callback. Rectangles are worked out from the current screen
 * whenever they are asked for. Nothing here locks the state's mutex around the overlay, so these
 * calls must not overlap on two threads.
 */
#include "platform/services/ads/AdOverlay.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/services/ads/AdOverlayPicture.h"
#include "platform/services/ads/AdServicesState.h"

#include <algorithm>
#include <cmath>

namespace {

using Shown = AdServicesState::Overlay::Shown;

AdServicesState::Overlay& state() {
    return AdServicesState::Get().overlay;
}

// "UltraHigh" for a tier the network registered, else none.
nlohmann::json TierJson(AdNetwork network, int tier) {
    auto name = AdNetworks::TierName(network, tier);
    return name ? nlohmann::json(*name) : nlohmann::json(nullptr);
}

// The shown ad, unless its owner has gone (an engine reset, a dropped ad object): then it leaves the screen.
std::optional<Shown>& Live() {
    auto& s = state();
    // `owned` is needed because the empty weak_ptr of an ad begun without an owner also reports
    // expired; without the flag such an ad would vanish at the first look.
    if (s.fullScreen && s.fullScreen->owned && s.fullScreen->owner.expired()) s.fullScreen.reset();
    return s.fullScreen;
}

// Pixels per density-independent unit, as the networks size their views on a device.
float Density() {
    return Screen::scale();
}

// The origin is the bottom left, so this is the top right corner. At scale 2 on a screen 1080
// wide, side is 96, margin 24 and x 960.
AdOverlayRect CloseButtonRect() {
    int side = static_cast<int>(std::lround(48.0f * Density()));
    int margin = side / 4;
    return {Screen::width() - side - margin, Screen::height() - side - margin, side, side};
}

std::string FullScreenLabel(const AdOverlayFullScreen& ad) {
    std::string label =
        std::string(AdPolicy::FormatName(ad.format)) + " ad, " + AdNetworks::Name(ad.network) + " network";
    if (auto t = AdNetworks::TierName(ad.network, ad.tier)) label += ", " + *t;
    if (ad.test) label += " (test)";
    return label;
}

// Only a rewarded ad holds its button back until the full duration. The small tolerance absorbs
// rounding in the summed frame times, and the other duration checks use the same one so that they
// agree.
bool CloseEnabled(const AdOverlayFullScreen& ad) {
    return ad.format != AdFormat::Rewarded || ad.elapsed + 1e-4f >= ad.duration;
}

// Ends the shown ad; the callback may show another, so the slot is cleared first. The callback reaches game
// code from inside the frame (or the window's tap), so a fault there is logged like any other callback's.
void Close(bool watchedToEnd) {
    auto& s = state();
    if (!s.fullScreen) return;
    // Moved out first, because the reset destroys the stored callback along with the ad.
    auto cb = std::move(s.fullScreen->onClosed);
    s.fullScreen.reset();
    if (!cb) return;
    try {
        cb(watchedToEnd);
    } catch (const std::exception& e) {
        Log::Error(std::string("ad network callback failed: ") + e.what());
    } catch (...) {
        Log::Error("ad network callback failed");
    }
}

} // namespace

int AdOverlayFullScreen::countdown() const {
    // Rounding up keeps the count at 1 until the ad is over: with duration 5, elapsed 4.2 gives 1
    // and elapsed 5 gives 0.
    return std::max(0, static_cast<int>(std::ceil(duration - elapsed - 1e-4f)));
}

bool AdOverlay::IsFullScreenShowing() {
    return Live().has_value();
}

std::optional<AdOverlayFullScreen> AdOverlay::FullScreen() {
    auto& live = Live();
    if (!live) return std::nullopt;
    // The panel, button and close state are filled in on this copy only; the stored ad keeps
    // whatever it was begun with.
    AdOverlayFullScreen ad = live->ad;
    ad.panel = {0, 0, Screen::width(), Screen::height()};
    ad.closeButton = CloseButtonRect();
    ad.closeEnabled = CloseEnabled(ad);
    return ad;
}

std::vector<AdOverlayBanner> AdOverlay::AllBanners() {
    std::vector<AdOverlayBanner> out;
    for (auto& [id, b] : state().banners) {
        AdOverlayBanner copy = b;
        copy.rect = LayOut(b.position, b.widthDp, b.heightDp);
        out.push_back(std::move(copy));
    }
    return out;
}

std::vector<AdOverlayBanner> AdOverlay::VisibleBanners() {
    auto all = AllBanners();
    all.erase(std::remove_if(all.begin(), all.end(), [](auto& b) { return !b.visible(); }), all.end());
    return all;
}

int AdOverlay::ShownCount(AdFormat format) {
    // Looks up with find so that asking about a format never shown adds no entry to the map.
    auto it = state().shownCount.find(format);
    return it == state().shownCount.end() ? 0 : it->second;
}

// Reports every tap as taken while a full-screen ad is up, even one that misses the button or
// comes before it is enabled. Closing an interstitial before its duration passes false to the
// callback.
bool AdOverlay::HandleTap(float x, float y) {
    auto ad = FullScreen();
    if (!ad) return false;
    if (ad->closeEnabled && ad->closeButton.Contains(x, y)) Close(ad->elapsed + 1e-4f >= ad->duration);
    return true;
}

nlohmann::json AdOverlay::ToJson() {
    nlohmann::json banners = nlohmann::json::array();
    for (auto& b : VisibleBanners()) {
        banners.push_back({{"network", AdNetworks::Name(b.network)},
                           {"format", AdPolicy::FormatName(b.format)},
                           {"tier", TierJson(b.network, b.tier)},
                           {"x", b.rect.x},
                           {"y", b.rect.y},
                           {"width", b.rect.width},
                           {"height", b.rect.height}});
    }
    nlohmann::json shown = nlohmann::json::object();
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
        shown[AdPolicy::FormatName(f)] = ShownCount(f);
    nlohmann::json out = {{"banners", banners}, {"fullScreen", nullptr}, {"shown", shown}};
    if (auto ad = FullScreen()) {
        out["fullScreen"] = {{"network", AdNetworks::Name(ad->network)},
                             {"format", AdPolicy::FormatName(ad->format)},
                             {"tier", TierJson(ad->network, ad->tier)},
                             {"countdown", ad->countdown()},
                             {"closeEnabled", ad->closeEnabled}};
    }
    return out;
}

uint64_t AdOverlay::AddBanner(const AdOverlayBanner& banner) {
    auto& s = state();
    // Ids count up and are not handed out again on removal, so a late call for a removed banner
    // does not reach a newer one.
    uint64_t id = s.nextId++;
    AdOverlayBanner b = banner;
    b.id = id;
    if (b.label.empty()) {
        b.label = std::string(b.test ? "Test Ad: " : "Ad: ") + AdNetworks::Name(b.network) + " network";
        if (auto t = AdNetworks::TierName(b.network, b.tier)) b.label += ", " + *t;
        b.label += std::string(" ") + AdPolicy::FormatName(b.format);
    }
    s.banners.emplace(id, std::move(b));
    AdOverlayPicture::Install();
    return id;
}

// Like the two methods below, does nothing for an id that is not in the map.
void AdOverlay::SetBannerShown(uint64_t id, bool shown) {
    if (auto it = state().banners.find(id); it != state().banners.end()) it->second.shown = shown;
}

void AdOverlay::SetBannerLoaded(uint64_t id, bool loaded) {
    if (auto it = state().banners.find(id); it != state().banners.end()) it->second.loaded = loaded;
}

void AdOverlay::RemoveBanner(uint64_t id) {
    state().banners.erase(id);
}

AdOverlayRect AdOverlay::LayOut(AdPosition position, int widthDp, int heightDp) {
    const float d = Density();
    // Negative sizes count as 0 and large ones are capped to the screen, so no offset below goes
    // negative. A 320 by 50 banner at scale 2 on 1080 by 1920 becomes 640 by 100, and TopCenter
    // puts it at x 220, y 1820.
    const int w = std::min(Screen::width(), static_cast<int>(std::lround(std::max(0, widthDp) * d)));
    const int h = std::min(Screen::height(), static_cast<int>(std::lround(std::max(0, heightDp) * d)));
    const int sw = Screen::width();
    const int sh = Screen::height();
    int x = 0;
    int y = 0;
    switch (position) {
    case AdPosition::TopLeft: x = 0, y = sh - h; break;
    case AdPosition::TopCenter: x = (sw - w) / 2, y = sh - h; break;
    case AdPosition::TopRight: x = sw - w, y = sh - h; break;
    case AdPosition::BottomLeft: x = 0, y = 0; break;
    case AdPosition::BottomCenter: x = (sw - w) / 2, y = 0; break;
    case AdPosition::BottomRight: x = sw - w, y = 0; break;
    }
    return {x, y, w, h};
}

namespace {
// Refuses while another ad is live, and then neither counts the ad nor ever calls `onClosed`, so
// the caller must act on the false. Asking Live rather than the slot lets a new ad replace one
// whose owner has gone.
bool Begin(const AdOverlayFullScreen& ad, std::function<void(bool)> onClosed, std::weak_ptr<void> owner, bool owned) {
    auto& s = state();
    if (Live()) return false;
    Shown shown;
    shown.ad = ad;
    shown.ad.elapsed = 0.0f;
    if (shown.ad.label.empty()) shown.ad.label = FullScreenLabel(shown.ad);
    shown.onClosed = std::move(onClosed);
    shown.owner = std::move(owner);
    shown.owned = owned;
    shown.startFrame = Time::frameCount();
    ++s.shownCount[shown.ad.format];
    s.fullScreen = std::move(shown);
    AdOverlayPicture::Install();
    return true;
}
} // namespace

bool AdOverlay::BeginFullScreen(const AdOverlayFullScreen& ad, std::function<void(bool)> onClosed,
                                std::weak_ptr<void> owner) {
    return Begin(ad, std::move(onClosed), std::move(owner), true);
}

bool AdOverlay::BeginFullScreen(const AdOverlayFullScreen& ad, std::function<void(bool)> onClosed) {
    return Begin(ad, std::move(onClosed), {}, false);
}

void AdOverlay::Step(float unscaledDt) {
    auto& s = state();
    if (!Live()) return;
    // The frame that showed the ad does not count towards its time.
    if (s.fullScreen->startFrame >= Time::frameCount()) return;
    auto& ad = s.fullScreen->ad;
    // A negative time step counts as 0, so the countdown never runs backwards.
    ad.elapsed += std::max(0.0f, unscaledDt);
    const bool complete = AdPolicy::Viewer() == AdViewer::Complete;
    // A viewer who does not complete leaves at the early time, but no later than the duration: for
    // a 30 second ad, 5 closes at 5 with false, while 40 closes at 30 with true.
    const float end = complete ? ad.duration : std::min(ad.duration, AdPolicy::CloseEarlyAfter());
    // Close destroys the ad that `ad` refers to, so nothing may use the reference after this call.
    if (ad.elapsed + 1e-4f >= end) Close(ad.elapsed + 1e-4f >= ad.duration);
}
