// Where the banner and the big banner sit: on every screen that shows both, at the window sizes of the layout
// tests, the two views never lie over each other, and the authored positions cannot meet at any window shape.
#include "state/GameTestSupport.h"

#include "level/UIManager.h"
#include "menus/MainMenuHandler.h"
#include "monetization/MediationNetworks.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Screen.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdServices.h"

#include <functional>

using gametest::GameTest;
using QuillmontMonetization::MonetizationManager;

namespace {
struct Size {
    int width;
    int height;
};
const Size kSizes[] = {{1280, 720}, {1920, 1080}, {2340, 1080}};

// The comparisons are strict, so views that only share an edge do not overlap: one from x 0 with
// width 320 and one starting at x 320 give false.
bool Overlap(const AdOverlayRect& a, const AdOverlayRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const AdOverlayRect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

// Turns the manager's BPos into a position for the layout check. It has to agree with the
// manager's own mapping, or the shape test below would check places the game does not use; an
// index outside 0 to 5 gives bottom centre.
AdPosition BannerPosition(int index) {
    const AdPosition table[] = {AdPosition::TopLeft,    AdPosition::TopCenter,    AdPosition::TopRight,
                                AdPosition::BottomLeft, AdPosition::BottomCenter, AdPosition::BottomRight};
    return index >= 0 && index < 6 ? table[index] : AdPosition::BottomCenter;
}

// The big banner's table has corners only, so the same index can differ from the banner's: 1 is
// top right here and top centre there. Outside 0 to 3 it gives bottom centre.
AdPosition BigBannerPosition(int index) {
    const AdPosition table[] = {AdPosition::TopLeft, AdPosition::TopRight, AdPosition::BottomLeft,
                                AdPosition::BottomRight};
    return index >= 0 && index < 4 ? table[index] : AdPosition::BottomCenter;
}

class BannerPlacementTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The ad simulation is reset before it is installed, and the fills are set last so that
        // the reset cannot undo them.
        AdServices::Reset();
        AdServices::Install();
        // Every banner fills; no interstitial comes over the screens.
        AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
        // The second network must refuse too, because the waterfall turns to it when no tier of
        // the first has an ad.
        AdPolicy::SetFill(MediationNetworks::Second(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
    }
    // Opens level 1 and gets past its objective panel. The level is chosen before the scene
    // change, and the two frames let the new scene start before its UIManager is used.
    static void Play() {
        GameManager::instance->LevelSelected = 1;
        GameManager::instance->ChangeScene("GamePlay");
        Frames(2);
        UIManager::instance->CloseStartObjectivePanelBtn();
        Seconds(1.0);
    }
};
} // namespace

TEST_F(BannerPlacementTest, OnEveryScreenWithBothTheViewsDoNotMeet) {
    struct Screen_ {
        const char* name;
        std::function<void()> open;
    };
    // Both helpers look the instance up at each call, because the table is built before the scenes
    // that hold these objects are opened.
    auto menu = [] { return MainMenuHandler::instance.get(); };
    auto ui = [] { return UIManager::instance.get(); };
    // Each entry opens its screen from the first loading screen, where every round starts; the
    // first entry does nothing and so checks that screen itself.
    const Screen_ screens[] = {
        {"first loading", [] {}},
        {"loading", [] { GameManager::instance->ChangeScene("Loading"); }},
        {"settings", [&] { GameManager::instance->ChangeScene("MainMenu"), Frames(2), menu()->OpenSettingsBtn(); }},
        {"info", [&] { GameManager::instance->ChangeScene("MainMenu"), Frames(2), menu()->OpenInfoBtn(); }},
        {"exit", [&] { GameManager::instance->ChangeScene("MainMenu"), Frames(2), menu()->OpenExitPanel(); }},
        {"pause", [&] { Play(), ui()->PauseBtn(); }},
        {"offer", [&] { Play(), ui()->OpenWatchVideoPanel(); }},
        {"complete", [&] { Play(), ui()->OpenLevelComplete(); }},
        {"failed", [&] { Play(), ui()->OpenLevelFail(); }},
    };
    for (const Screen_& s : screens) {
        SCOPED_TRACE(s.name);
        // Each screen gets a fresh start, so panels and views of the round before cannot affect
        // the counts below.
        Restart();
        AdServices::Install();
        AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
        StartGameAt("FirstLoading");
        Seconds(3.5); // the networks are ready, the views loaded, the first screen's hooks have run
        s.open();
        Seconds(2.0); // past the opening animations and the panels' hooks
        for (const Size& size : kSizes) {
            SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
            Screen::SetSize(size.width, size.height);
            // Read again after each resize, since the rectangles depend on the window size.
            auto views = AdOverlay::VisibleBanners();
            int banners = 0, bigBanners = 0;
            for (const auto& v : views) (v.format == AdFormat::Banner ? banners : bigBanners)++;
            // These two checks must stop the test on failure: together they ensure that views
            // holds exactly two entries, one of each format, before elements 0 and 1 are compared.
            ASSERT_EQ(banners, 1) << "the screen shows its banner";
            ASSERT_EQ(bigBanners, 1) << "the screen shows its big banner";
            const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height);
            EXPECT_FALSE(Overlap(views[0].rect, views[1].rect))
                << where << ": " << Describe(views[0].rect) << " and " << Describe(views[1].rect);
        }
    }
}

// Phones held either way, square windows, very wide ones: the authored pair never meets.
TEST_F(BannerPlacementTest, TheAuthoredPositionsCannotMeetAtAnyWindowShape) {
    // Starting the real scene gives a manager with the authored positions and sizes, which the
    // checks below read.
    StartGameAt("FirstLoading");
    const MonetizationManager& m = *MonetizationManager::instance;
    // Steps of 37 and 41 give 100 widths and 90 heights, 9000 shapes in all, from tall and narrow
    // to wide and low.
    for (int width = 320; width <= 4000; width += 37)
        for (int height = 320; height <= 4000; height += 41) {
            Screen::SetSize(width, height);
            // LayOut works the rectangle out from position and size alone, so no view has to be
            // loaded or visible for this check.
            const AdOverlayRect banner = AdOverlay::LayOut(BannerPosition(m.BPos), m.BW, m.BH);
            const AdOverlayRect big = AdOverlay::LayOut(BigBannerPosition(m.BBPos), m.BBW, m.BBH);
            ASSERT_FALSE(Overlap(banner, big))
                << width << "x" << height << ": " << Describe(banner) << " and " << Describe(big);
        }
}
