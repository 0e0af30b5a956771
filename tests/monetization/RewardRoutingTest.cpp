// A rewarded video's reward from the network's report to the screen's handler: on the main thread through
// the dispatch, at most once per shown ad; and app-open ads on return to the foreground.
#include "MonetizationTestSupport.h"

#include "platform/core/MainThreadDispatcher.h"

using RewardRoutingTest = MonetizationTest;

TEST_F(RewardRoutingTest, FirstNetworkRewardGoesThroughTheDispatchOnce) {
    BootReady();
    // One call shows the video. The overlay assertion pins which ad it is, because both the 15 s
    // length and the reload of UltraHigh checked further down belong to that ad.
    manager().ShowRewarded();
    ASSERT_EQ(OnScreen(), "first/UltraHigh");
    // Step to the frame in which the video ends.
    int frames = 0;
    while (AdOverlay::IsFullScreenShowing() && frames < 2000) Frames(1), ++frames;
    // At 60 frames a second, 15.0 s is 900 frames, and the 0.05 tolerance allows about three
    // either way. The 2000-frame limit ends the loop if the video never closes.
    EXPECT_NEAR(frames / 60.0, 15.0, 0.05);
    EXPECT_EQ(rewards(), 0) << "the earned event is handed to the main-thread queue, not run inside the SDK";
    EXPECT_EQ(MainThreadDispatcher::pending(), 2u) << "the reward and the reload";
    // The queued work waits for the next frame, so both checks above must come before this step.
    Frames(1);
    EXPECT_EQ(rewards(), 1);
    Seconds(30.0);
    EXPECT_EQ(rewards(), 1) << "paid once per shown ad";
    EXPECT_TRUE(manager().UltraHigh->RewardedLoaded) << "reloaded after closing";
    manager().ShowRewarded();
    Seconds(15.1);
    EXPECT_EQ(rewards(), 2);
}

TEST_F(RewardRoutingTest, RepeatedRequestsWhileAVideoShowsPayOnlyOnce) {
    BootReady();
    manager().ShowRewarded();
    // The flag stays true until the reload answers, so the same used ad is asked to show again.
    for (int i = 0; i < 5; ++i) {
        // The five passes cover only 5 s of a 15 s video, so these requests arrive while it is
        // still playing.
        manager().ShowRewarded();
        Seconds(1.0);
    }
    Seconds(15.0);
    EXPECT_EQ(rewards(), 1);
    EXPECT_EQ(Count("earned-reward"), 1);
}

TEST_F(RewardRoutingTest, ClosedEarlyOrNotReadyPaysNothing) {
    // Both networks must refuse, or the second would stand in for the first. The answers are set
    // before boot so that the first load requests already meet them.
    AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Rewarded, AdPolicy::kAllTiers, AdAnswer::No());
    AdPolicy::SetFill(MediationNetworks::Second(), AdFormat::Rewarded, AdPolicy::kAllTiers, AdAnswer::No());
    BootReady();
    manager().ShowRewarded();
    EXPECT_EQ(OnScreen(), "");
    Seconds(20.0);
    EXPECT_EQ(rewards(), 0);
}

TEST_F(RewardRoutingTest, SecondNetworkRewardArrivesOnceFromItsCompletion) {
    mdata.PR1 = 0;
    BootReady();
    manager().ShowRewarded();
    ASSERT_EQ(OnScreen(), "second");
    Seconds(15.1);
    EXPECT_EQ(rewards(), 1);
    Seconds(15.0);
    EXPECT_EQ(rewards(), 1);
}

TEST_F(RewardRoutingTest, NoGameManagerDropsTheRewardSafely) {
    BootReady();
    Destroy(GameManager::instance->gameObject());
    Frames(1);
    ASSERT_FALSE(GameManager::instance);
    manager().ShowRewarded();
    Seconds(16.0);
    // The ad side did earn the reward, so the zero below comes from the absent receiver and not
    // from a video that failed to finish.
    EXPECT_EQ(Count("earned-reward"), 1);
    EXPECT_EQ(rewards(), 0);
}

TEST_F(RewardRoutingTest, ForegroundShowsTheAppOpenAdOnce) {
    BootReady();
    Application::SetAppState(true);
    Frames(1);
    EXPECT_EQ(OnScreen(), "") << "background does nothing";
    Application::SetAppState(false);
    Frames(1);
    ASSERT_TRUE(AdOverlay::FullScreen());
    EXPECT_EQ(AdOverlay::FullScreen()->format, AdFormat::AppOpen);
    Seconds(3.1);
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
    EXPECT_EQ(Count("show", "first", "appopen"), 1);
    EXPECT_EQ(Count("dismissed", "first", "appopen"), 1);
}

TEST_F(RewardRoutingTest, ForegroundWithAppOpenOffOrRemovedAdsShowsNothing) {
    for (int variant = 0; variant < 2; ++variant) {
        Relaunch();
        // Fresh data for each pass; otherwise the AppOpen = false of variant 0 would still apply
        // in variant 1 and hide a failure to honour RemoveAds.
        mdata = MonetizationData{};
        gdata = GameData{};
        BootReady();
        // The setting changes after boot, so it has to take effect on the return to the
        // foreground, not just at startup.
        if (variant == 0)
            mdata.AppOpen = false;
        else
            gdata.RemoveAds = true;
        Application::SetAppState(true);
        Frames(1);
        Application::SetAppState(false);
        Seconds(1.0);
        EXPECT_EQ(OnScreen(), "") << variant;
        EXPECT_EQ(Count("show", "first", "appopen"), 0) << variant;
    }
}
