// The interstitial cooldown: after an interstitial closes, requests within InterstitialCooldown real seconds show
// nothing and ask no network; rewarded videos are not held back. Time runs through the fixed step, paused as the
// pause panel pauses (the time scale lowered), so only the unscaled clock moves much.
#include "MonetizationTestSupport.h"

#include <optional>

namespace {

using CooldownTest = MonetizationTest;

// Runs frames until the full-screen ad is gone (at most `limit` seconds); false when it is still there.
bool UntilClosed(double limit = 30.0) {
    for (int i = 0; i < hm_test::FramesFor(limit) && AdOverlay::IsFullScreenShowing(); ++i) Frames(1);
    return !AdOverlay::IsFullScreenShowing();
}

// The `ad` record of a ShowInterstitial request held back by the cooldown, if any.
std::optional<nlohmann::json> SkipRecord(const std::vector<nlohmann::json>& records) {
    for (auto& r : records)
        if (r.value("op", "") == "ShowInterstitial" && r.value("skipped", "") == "cooldown") return r;
    return std::nullopt;
}

} // namespace

TEST_F(CooldownTest, ARequestSoonAfterTheLastCloseShowsNothingAndAsksNoNetwork) {
    struct Case {
        int cooldown;
        double paused; // real seconds from the close to the next request, the game paused
        bool shown;
    };
    const Case cases[] = {
        {60, 30.0, false}, // the reported case: every pause of a player who pauses often
        {0, 30.0, true},   // the default: every request asks, as before
        {20, 30.0, true},
        {60, 61.0, true}, // the cooldown is over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cooldown " << c.cooldown << " s, request " << c.paused << " s later");
        // A fresh world for each case.
        TearDown();
        SetUp();
        records.clear();
        mdata = MonetizationData{};
        mdata.InterstitialCooldown = c.cooldown;
        BootReady();

        manager().ShowInterstitial(true);
        ASSERT_EQ(OnScreen(), "first/UltraHigh");
        ASSERT_TRUE(UntilClosed());
        Seconds(1.0); // the closed tier loads again, so a request that goes on finds an ad

        // Paused: a thousandth of a second of game time would pass meanwhile; real time goes on.
        Time::SetTimeScale(0.0001f);
        Seconds(c.paused);
        records.clear();
        manager().ShowInterstitial(true);
        Time::SetTimeScale(1.0f);

        EXPECT_EQ(OnScreen() != "", c.shown);
        EXPECT_EQ(Count("show") > 0, c.shown);
        if (c.shown) {
            EXPECT_FALSE(SkipRecord(records)) << "a request that went on is not marked skipped";
        } else {
            EXPECT_EQ(Count("load") + Count("show"), 0) << "no network is asked";
            auto skipped = SkipRecord(records);
            ASSERT_TRUE(skipped) << "the held-back request is in the trace";
            EXPECT_NEAR((*skipped)["left"].get<double>(), c.cooldown - c.paused - 1.0, 0.05);
            EXPECT_EQ((*skipped)["switch"], true);
        }
    }
}

TEST_F(CooldownTest, TheCooldownRunsFromTheCloseOfEitherNetworksInterstitial) {
    // Only the second network has interstitials to give.
    AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
    mdata.InterstitialCooldown = 60;
    BootReady();
    manager().ShowInterstitial(true);
    ASSERT_EQ(OnScreen(), "second");
    // Still on screen: the cooldown has not started, a request goes on to the networks as it always did.
    records.clear();
    manager().ShowInterstitial(true);
    EXPECT_FALSE(SkipRecord(records));
    ASSERT_TRUE(UntilClosed());
    Seconds(10.0);
    records.clear();
    manager().ShowInterstitial(true);
    EXPECT_EQ(OnScreen(), "");
    EXPECT_TRUE(SkipRecord(records));
}

TEST_F(CooldownTest, RewardedVideosAndASwitchedOffRequestAreNotHeldBack) {
    mdata.InterstitialCooldown = 60;
    BootReady();
    manager().ShowInterstitial(true);
    ASSERT_TRUE(UntilClosed());
    Seconds(1.0);
    records.clear();
    // A request whose screen asks for none is traced as ever, not as held back.
    manager().ShowInterstitial(false);
    EXPECT_FALSE(SkipRecord(records));
    manager().ShowRewarded();
    EXPECT_EQ(OnScreen(), "first/UltraHigh");
    ASSERT_TRUE(AdOverlay::FullScreen());
    EXPECT_EQ(AdOverlay::FullScreen()->format, AdFormat::Rewarded);
    ASSERT_TRUE(UntilClosed());
    Frames(2); // the reward comes through the main-thread queue
    EXPECT_EQ(rewards(), 1);
}
