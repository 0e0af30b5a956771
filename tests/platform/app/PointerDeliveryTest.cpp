// The player's pointer into the game: a full-screen ad takes every press and hides the pointer from the game, and
// only a left click or a touch presses its close button (the right button only ever looks).
#include "platform/app/PointerDelivery.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdServices.h"
#include "support/EngineReset.h"

#include <gtest/gtest.h>

namespace {
class PointerDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        AdServices::Reset();
        ShowAd();
    }
    void TearDown() override {
        AdServices::Reset();
        hm_test::ResetEngineState();
    }
    static void ShowAd() {
        AdOverlayFullScreen ad;
        ad.duration = 30.0f;
        ad.closeEnabled = true;
        ad.closeButton = {1800, 960, 100, 100};
        ASSERT_TRUE(AdOverlay::BeginFullScreen(ad, [](bool) {}));
    }
    static void Press(int id) {
        PointerEvent e;
        e.position = Vector2(1850.0f, 1010.0f); // on the close button
        e.id = id;
        PointerDelivery::Deliver(e);
    }
};

TEST_F(PointerDeliveryTest, OnlyTheLeftButtonOrATouchClosesTheAd) {
    Press(PointerEvent::kRightButton);
    EXPECT_TRUE(AdOverlay::IsFullScreenShowing());
    EXPECT_TRUE(Input::TakePointerEvents().empty()) << "the game never sees a pointer under the ad";
    Press(PointerEvent::kLeftButton);
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());

    ShowAd();
    Press(0);
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
}
} // namespace
