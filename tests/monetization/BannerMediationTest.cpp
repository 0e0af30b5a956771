// Banner and big-banner mediation: views made per tier by the routine, the preferred (lowest) loaded tier
// re-picked on every load report, screen requests, positions and the removed-ads guard.
#include "MonetizationTestSupport.h"

#include "platform/core/Scheduler.h"

using BannerTest = MonetizationTest;

namespace {
// Banner loads answer tier by tier: tier t after latency[t] seconds (negative: no fill).
void BannerLatencies(AdFormat format, const std::array<double, 6>& latency) {
    // One entry per tier, set on the first network alone; a negative number becomes a refusal,
    // since it could not serve as a delay.
    for (int t = 0; t < 6; ++t)
        AdPolicy::SetFill(MediationNetworks::First(), format, t,
                          latency[t] < 0 ? AdAnswer::No() : AdAnswer::Yes(static_cast<float>(latency[t])));
}
} // namespace

// The loop runs the same script for both formats, because each format keeps its own priority list
// and its own minimum.
TEST_F(BannerTest, LoadReportsInOrder4_2_5_0RepickTheVisibleTier) {
    for (AdFormat f : {AdFormat::Banner, AdFormat::BigBanner}) {
        SCOPED_TRACE(f == AdFormat::Banner ? "banner" : "big banner");
        // The second format needs a fresh engine; otherwise the views and lists of the first pass
        // would still be there.
        Relaunch();
        BannerLatencies(f, {2.0, -1, 1.0, -1, 0.5, 1.5});
        Boot();
        // Boot has already run one frame, so that frame is taken off to land 0.6 s after the scene
        // loads.
        Seconds(0.6 - 1.0 / 60); // the first network is ready: the twelve views exist, loads under way
        ASSERT_TRUE(manager().GoogleAdsInitialized);
        f == AdFormat::Banner ? manager().ShowBanner(true) : manager().ShowBigBanner(true);
        // Both names are references to the manager's own fields, not copies, so the loop below
        // reads their current values after each step.
        const auto& min = f == AdFormat::Banner ? manager().MinNumberBannerList : manager().MinNumberBigBannerList;
        const auto& list =
            f == AdFormat::Banner ? manager().CurrentBannerPriorities : manager().CurrentBigBannerPriorities;
        EXPECT_TRUE(VisibleTiers(f).empty()) << "tier 0's view is shown but still empty";
        std::vector<std::vector<int>> seen;
        std::vector<int> mins;
        for (int step = 0; step < 4; ++step) {
            Seconds(0.5);
            seen.push_back(VisibleTiers(f));
            mins.push_back(min);
        }
        // Half-second samples of the latencies above: tier 4 answers first, tier 2 replaces it,
        // tier 5 arrives third but is less preferred than 2, and tier 0 takes over at the end.
        EXPECT_EQ(seen, (std::vector<std::vector<int>>{{4}, {2}, {2}, {0}})) << AdPolicy::FormatName(f);
        EXPECT_EQ(mins, (std::vector<int>{4, 2, 2, 0}));
        // The list keeps the order of arrival, so tier 5 is in it although it was not picked;
        // tiers 1 and 3 had no fill and do not enter.
        EXPECT_EQ(list, (std::vector<int>{4, 2, 5, 0}));
    }
}

TEST_F(BannerTest, BannerPriorityKeepsOneEntryPerTier) {
    BootReady();
    auto& m = manager();
    // The loads of BootReady have already entered their tiers, so the list is emptied to start
    // from a known state.
    m.CurrentBannerPriorities.clear();
    // The first 3 and the first 1 are added and the three repeats are ignored, which leaves 3, 1
    // in order of arrival with 1 as the minimum.
    for (int t : {3, 3, 1, 3, 1}) m.BannerPriority(t);
    EXPECT_EQ(m.CurrentBannerPriorities, (std::vector<int>{3, 1}));
    EXPECT_EQ(m.MinNumberBannerList, 1);
}

TEST_F(BannerTest, AFailureOfTheVisibleTierLeavesItUntilAnotherLoads) {
    // Tier 2 fills after 0.5 s and tier 4 after 1.5 s, which leaves a gap between them in which
    // the failure can be reported by hand.
    BannerLatencies(AdFormat::Banner, {-1, -1, 0.5, -1, 1.5, -1});
    Boot();
    Seconds(0.6);
    manager().ShowBanner(true);
    Seconds(0.6);
    ASSERT_EQ(VisibleTiers(AdFormat::Banner), (std::vector<int>{2}));
    // The report is made directly on the manager. It takes tier 2 out of the list, but the minimum
    // and the visible view stay as they were because no other tier is left to pick.
    manager().OnBannerLoadFail(2);
    EXPECT_EQ(VisibleTiers(AdFormat::Banner), (std::vector<int>{2}));
    EXPECT_EQ(manager().MinNumberBannerList, 2);
    EXPECT_TRUE(manager().CurrentBannerPriorities.empty());
    Seconds(1.0); // tier 4 loads: the list holds only 4 now
    // Tier 4 replaces tier 2 although its number is higher, because the failed tier no longer
    // counts in the choice.
    EXPECT_EQ(VisibleTiers(AdFormat::Banner), (std::vector<int>{4}));
}

TEST_F(BannerTest, ScreenRequestsShowAndHideThePreferredTier) {
    BootReady();
    auto& m = manager();
    m.ShowBanner(true);
    m.ShowBigBanner(true);
    EXPECT_EQ(VisibleTiers(AdFormat::Banner), (std::vector<int>{0}));
    EXPECT_EQ(VisibleTiers(AdFormat::BigBanner), (std::vector<int>{0})) << "both can be up at once";
    m.ShowBanner(false);
    EXPECT_TRUE(VisibleTiers(AdFormat::Banner).empty());
    // Hiding also clears the request flag, whether it comes through ShowBanner(false) here or
    // through HideBanner below.
    EXPECT_FALSE(m.CanShowBanner);
    m.HideBigBanner();
    EXPECT_TRUE(VisibleTiers(AdFormat::BigBanner).empty());
    m.ShowBanner(true);
    m.HideBanner();
    EXPECT_TRUE(VisibleTiers(AdFormat::Banner).empty());
    EXPECT_FALSE(m.CanShowBanner);
}

TEST_F(BannerTest, RequestsBeforeTheFirstNetworkIsReadyAreDropped) {
    Boot();
    manager().ShowBanner(true);
    EXPECT_FALSE(manager().CanShowBanner);
    // Longer than the 1.2 s BootReady waits, so a remembered request would have had both a ready
    // network and a loaded view by now.
    Seconds(1.5);
    EXPECT_TRUE(AdOverlay::VisibleBanners().empty()) << "not remembered";
}

TEST_F(BannerTest, RemovedAdsKeepAVisibleBannerUntilHideBanner) {
    BootReady();
    auto& m = manager();
    m.ShowBanner(true);
    m.ShowBigBanner(true);
    // The manager holds a pointer to this record, so the change takes effect at once, while both
    // views are up.
    gdata.RemoveAds = true;
    m.ShowBanner(false); // guarded: nothing happens
    EXPECT_EQ(VisibleTiers(AdFormat::Banner), (std::vector<int>{0}));
    // The two Hide methods work even with ads removed, unlike ShowBanner(false) above.
    m.HideBigBanner();
    EXPECT_TRUE(VisibleTiers(AdFormat::BigBanner).empty());
    m.HideBanner();
    EXPECT_TRUE(VisibleTiers(AdFormat::Banner).empty());
}

TEST_F(BannerTest, RoutinesRepeatEveryTwentySecondsAndEndWithRemovedAds) {
    BootReady();
    EXPECT_EQ(Scheduler::runningRoutines(), 2u);
    // Long enough for two repeats, at about 20 and 40 seconds.
    Seconds(45.0);
    EXPECT_EQ(Scheduler::runningRoutines(), 2u);
    EXPECT_EQ(Count("create", "first", "banner"), 6) << "repeats make no second view";
    EXPECT_EQ(Count("create", "first", "bigbanner"), 6);
    gdata.RemoveAds = true;
    // One second more than the interval, so each routine wakes at least once, sees the flag and
    // ends.
    Seconds(21.0);
    EXPECT_EQ(Scheduler::runningRoutines(), 0u);
}

TEST_F(BannerTest, PositionsFromBPosAndBBPos) {
    struct Case {
        int bpos, bbpos;
        AdPosition banner, big;
    };
    // The two indices are read through different tables: 1 means top centre for the banner but top
    // right for the big banner. Values outside a table, such as 7, 4 or -1 here, fall back to
    // bottom centre.
    for (Case c : {Case{7, 4, AdPosition::BottomCenter, AdPosition::BottomCenter},
                   Case{1, 1, AdPosition::TopCenter, AdPosition::TopRight},
                   Case{5, 3, AdPosition::BottomRight, AdPosition::BottomRight},
                   Case{-1, -1, AdPosition::BottomCenter, AdPosition::BottomCenter}}) {
        SCOPED_TRACE(::testing::Message() << "BPos " << c.bpos << ", BBPos " << c.bbpos);
        Relaunch();
        // The positions are set in the configure step, before the manager creates its views.
        BootReady([&](MonetizationManager& m) {
            m.BPos = c.bpos;
            m.BBPos = c.bbpos;
        });
        for (auto& b : AdOverlay::AllBanners())
            EXPECT_EQ(b.position, b.format == AdFormat::Banner ? c.banner : c.big) << c.bpos << "/" << c.bbpos;
        // Six tiers times two formats; Relaunch has removed the views of the case before.
        EXPECT_EQ(AdOverlay::AllBanners().size(), 12u);
    }
}

TEST_F(BannerTest, PriorityListsOfBannersChangeNothing) {
    // In the interstitial and rewarded lists such numbers would change the order, with 0 standing
    // for the second network. Banners still show tier 0.
    mdata.PB1 = 6;
    mdata.PBB1 = 0;
    mdata.PB2 = mdata.PB3 = mdata.PB4 = mdata.PB5 = mdata.PB6 = -1;
    BootReady();
    manager().ShowBanner(true);
    manager().ShowBigBanner(true);
    EXPECT_EQ(VisibleTiers(AdFormat::Banner), (std::vector<int>{0}));
    EXPECT_EQ(VisibleTiers(AdFormat::BigBanner), (std::vector<int>{0}));
}
