// The simulated ads reach the screen through the renderer's overlay list: banners under the other layers, a
// full-screen ad over everything, both laid out for the screen of the frame being drawn.
#include "platform/render/UiPicture.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/UiRenderer.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdOverlayPicture.h"
#include "platform/services/ads/AdServices.h"
#include "platform/ui/OverlayDrawList.h"
#include "platform/ui/UiBuild.h"
#include "support/EngineReset.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {

// Two of the tests read only the list of overlay commands and need no window; the third looks at
// real pixels. The renderers in picture_ are built at the first Frame, so the first two never make
// them.
class AdOverlayPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        // Ads live in static state as well, so a banner or a running full-screen ad would
        // otherwise carry over into the next test.
        AdServices::Reset();
        OverlayDrawList::ClearAll();
    }
    void TearDown() override {
        AdServices::Reset();
        OverlayDrawList::ClearAll();
        hm_test::ResetEngineState();
    }

    // Adds a banner that is both loaded and shown, and returns the id that later hides or removes
    // it. Tests pass the same 320 by 50 to LayOut, so the two must change together.
    static uint64_t AddBanner(AdPosition position) {
        AdOverlayBanner b;
        b.position = position;
        b.widthDp = 320;
        b.heightDp = 50;
        b.shown = b.loaded = true;
        b.label = "Banner";
        return AdOverlay::AddBanner(b);
    }
    // Collects the commands in drawing order, so earlier entries lie underneath. The overlay list
    // is walked anew at each call, and the result fits the Screen size of that moment.
    static std::vector<OverlayCommand> Drawn() {
        std::vector<OverlayCommand> out;
        OverlayDrawList::ForEach([&](const OverlayCommand& c) { out.push_back(c); });
        return out;
    }
    // Turns a layout rect into the type that draw commands carry, so that the two can be compared
    // exactly.
    static Rect RectOf(const AdOverlayRect& r) {
        return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                static_cast<float>(r.height)};
    }

    Bitmap Frame(Window& w) { return picture_.Frame(w); }
    static Rgba8 AtUi(const Bitmap& img, float x, float y) { return UiPicture::AtUi(img, x, y); }

    UiPicture picture_;
};

TEST_F(AdOverlayPictureTest, ABannerIsDrawnWhereItIsLaidOutForTheScreenOfTheDraw) {
    Screen::SetSize(1920, 1080);
    uint64_t id = AddBanner(AdPosition::TopRight);
    std::vector<OverlayCommand> drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    // LayOut is given no screen size, so it has to be called after the SetSize it is meant to
    // reflect. The banner's first command fills its whole rect.
    EXPECT_EQ(drawn[0].rect, RectOf(AdOverlay::LayOut(AdPosition::TopRight, 320, 50)));
    // The window grows after the banner came: the next draw follows the new layout.
    Screen::SetSize(800, 600);
    drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].rect, RectOf(AdOverlay::LayOut(AdPosition::TopRight, 320, 50)));
    // Flush with the new right edge; a layout kept from the first draw would still be placed for a
    // width of 1920.
    EXPECT_EQ(drawn[0].rect.xMax(), 800.0f);
    // Hidden or gone, it draws nothing.
    AdOverlay::SetBannerShown(id, false);
    EXPECT_TRUE(Drawn().empty());
    // Shown again first, so that the empty list below comes from the removal and not from the
    // hiding.
    AdOverlay::SetBannerShown(id, true);
    AdOverlay::RemoveBanner(id);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(AdOverlayPictureTest, TheFullScreenAdCoversTheScreenAndShowsWhetherItMayBeClosed) {
    Screen::SetSize(1280, 720);
    AddBanner(AdPosition::BottomCenter);
    OverlayDrawList::Set("game", {OverlayDrawList::Box({0, 0, 10, 10}, {1, 0, 0, 1})});
    AdOverlayFullScreen ad;
    ad.format = AdFormat::Rewarded;
    ad.duration = 5.0f;
    ad.label = "Rewarded";
    ASSERT_TRUE(AdOverlay::BeginFullScreen(ad, [](bool) {}));
    std::vector<OverlayCommand> drawn = Drawn();
    auto panel = std::find_if(drawn.begin(), drawn.end(), [](auto& c) { return c.rect == Rect{0, 0, 1280, 720}; });
    ASSERT_NE(panel, drawn.end()) << "a panel over the whole screen";
    auto game = std::find_if(drawn.begin(), drawn.end(), [](auto& c) { return c.color == Vector4(1, 0, 0, 1); });
    ASSERT_NE(game, drawn.end());
    EXPECT_LT(game - drawn.begin(), panel - drawn.begin()) << "the game's layer is drawn before, under the ad";
    auto text = [&](const std::string& t) {
        return std::any_of(drawn.begin(), drawn.end(), [&](auto& c) { return c.text == t; });
    };
    // No engine step has run since the ad began, so the full 5 seconds are still left.
    EXPECT_TRUE(text("Closes in 5 s"));
    EXPECT_TRUE(text("5")) << "the close button counts down while a rewarded ad runs";
    EXPECT_FALSE(std::any_of(drawn.begin(), drawn.end(), [](auto& c) { return c.icon == "close"; }));

    // An interstitial may be closed at once: its button is a cross where the close taps land.
    AdServices::Reset();
    // The duration stays at 5 seconds, so it is the format that decides whether the ad can be
    // closed at once.
    ad.format = AdFormat::Interstitial;
    ASSERT_TRUE(AdOverlay::BeginFullScreen(ad, [](bool) {}));
    drawn = Drawn();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](auto& c) { return c.text == "You can close this ad"; }));
    auto cross = std::find_if(drawn.begin(), drawn.end(), [](auto& c) { return c.icon == "close"; });
    ASSERT_NE(cross, drawn.end());
    // The button's rect is read while the ad is still up, before the tap below closes it.
    EXPECT_EQ(cross->rect, RectOf(AdOverlay::FullScreen()->closeButton));
    EXPECT_TRUE(AdOverlay::HandleTap(cross->rect.center().x, cross->rect.center().y));
    EXPECT_EQ(Drawn().size(), 1u) << "closed, only the game's layer draws";
}

TEST_F(AdOverlayPictureTest, BannersDrawOverCanvasesUnderOtherLayersAndTheFullScreenAdOverAll) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    GameObject& canvas = UiBuild::Canvas("Canvas");
    UiBuild::Image(canvas, "Back", UiRect::Fill(), "", {0, 0, 1, 1});
    AddBanner(AdPosition::BottomCenter);
    AdOverlayRect br = AdOverlay::VisibleBanners().at(0).rect;
    // A layer that overlaps the banner's middle, and one beside it.
    float mx = br.x + br.width * 0.5f;
    // The small box is 4 pixels square at the banner's lower edge, centred on mx. Two pixels up, x
    // = mx hits the box and x = mx + 20 hits the bare banner.
    OverlayDrawList::Set("debug", {OverlayDrawList::Box({mx - 2, static_cast<float>(br.y), 4, 4}, {1, 0, 0, 1}),
                                   OverlayDrawList::Box({5, 200, 20, 20}, {1, 0, 0, 1})});
    Bitmap img = Frame(*win);
    Rgba8 inBanner = AtUi(img, mx + 20, br.y + 2);
    // The blue canvas has no red or green of its own, so high values in both can only come from
    // the banner.
    EXPECT_GT(inBanner.r, 200) << inBanner; // light banner over the blue canvas
    EXPECT_GT(inBanner.g, 200) << inBanner;
    EXPECT_TRUE(Near(AtUi(img, mx, br.y + 2), 255, 0, 0, 2)) << "the layer lies over the banner";
    EXPECT_TRUE(Near(AtUi(img, 15, 210), 255, 0, 0, 2));
    EXPECT_TRUE(Near(AtUi(img, 15, 150), 0, 0, 255, 2));

    AdOverlayFullScreen ad;
    ad.duration = 5.0f;
    ad.label = "Interstitial";
    ASSERT_TRUE(AdOverlay::BeginFullScreen(ad, [](bool) {}));
    Bitmap full = Frame(*win);
    // The panel hides canvas, banner and layer alike.
    for (Vector2 p : {Vector2(15, 210), Vector2(mx + 20, br.y + 2), Vector2(mx, br.y + 2), Vector2(3, 120)}) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        Rgba8 c = AtUi(full, p.x, p.y);
        EXPECT_LT(c.b, 80) << c;
        EXPECT_LT(c.r, 80) << c;
    }
}

} // namespace
