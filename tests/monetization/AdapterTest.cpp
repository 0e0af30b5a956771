// The two network adapters on their own: ready flags, reloads, positions, app-open expiry and the second
// network's placements.
#include "MonetizationTestSupport.h"

#include "platform/services/PlayerPrefs.h"
#include "platform/services/ads/SecondAdNetwork.h"

#include <chrono>

using namespace std::chrono_literals;
using AdapterTest = MonetizationTest;

namespace {
const char* kInt = "ca-app-pub-3940256099942544/1033173712";
const char* kRew = "ca-app-pub-3940256099942544/5224354917";
const char* kBan = "ca-app-pub-3940256099942544/6300978111";
const char* kAppOpen = "ca-app-pub-3940256099942544/3419835294";

// Both banner kinds get the same id here, so tests that use this helper cannot tell them apart by
// id. The number ends up in MyNumber and picks the tier name seen in the records: 3 is logged as
// "SuperMed".
AdmobMonetization Tier(int n) {
    return AdmobMonetization(kInt, kRew, kBan, kBan, 320, 50, 300, 250, n);
}
} // namespace

TEST_F(AdapterTest, ConstructorsSetIdsSizesAndBottomCentre) {
    // Every argument is different, so two swapped sizes or ids would fail a check instead of
    // passing by luck.
    AdmobMonetization tier(kInt, kRew, kBan, "bb", 1, 2, 3, 4, 5);
    EXPECT_EQ(tier.InterstitialAdID, kInt);
    EXPECT_EQ(tier.BigBannerAdId, "bb");
    EXPECT_EQ(tier.BannerWidth, 1);
    EXPECT_EQ(tier.BannerHeight, 2);
    EXPECT_EQ(tier.BigBannerWidth, 3);
    EXPECT_EQ(tier.BigBannerHeight, 4);
    EXPECT_EQ(tier.MyNumber, 5);
    EXPECT_TRUE(tier.AppOpenAdId.empty());
    // The one-argument constructor fills in the app-open id alone; the other ids stay empty and
    // the number stays 0.
    AdmobMonetization appOpen(kAppOpen);
    EXPECT_EQ(appOpen.AppOpenAdId, kAppOpen);
    EXPECT_TRUE(appOpen.InterstitialAdID.empty());
    EXPECT_EQ(appOpen.MyNumber, 0);
    for (auto* a : {&tier, &appOpen}) {
        EXPECT_EQ(a->BannerAdPositions, AdPosition::BottomCenter);
        EXPECT_EQ(a->BigBannerAdPositions, AdPosition::BottomCenter);
    }
}

TEST_F(AdapterTest, PositionIndexesMapOrKeepThePosition) {
    struct Case {
        int index;
        AdPosition banner, big;
    };
    // The two banner kinds read the same index differently: 1 is TopCenter for the small banner
    // but TopRight for the big one. From 4 up the big banner ends at BottomCenter, where the
    // constructor put it, and so does the small one for 7 and -2.
    for (Case c :
         {Case{0, AdPosition::TopLeft, AdPosition::TopLeft}, Case{1, AdPosition::TopCenter, AdPosition::TopRight},
          Case{2, AdPosition::TopRight, AdPosition::BottomLeft},
          Case{3, AdPosition::BottomLeft, AdPosition::BottomRight},
          Case{4, AdPosition::BottomCenter, AdPosition::BottomCenter},
          Case{5, AdPosition::BottomRight, AdPosition::BottomCenter},
          Case{7, AdPosition::BottomCenter, AdPosition::BottomCenter},
          Case{-2, AdPosition::BottomCenter, AdPosition::BottomCenter}}) {
        // A new adapter for each case makes a kept position show as the constructor's
        // BottomCenter, not as the result of the case before.
        AdmobMonetization a = Tier(0);
        a.AssignBannerPosition(c.index);
        a.AssignBigBannerPosition(c.index);
        EXPECT_EQ(a.BannerAdPositions, c.banner) << c.index;
        EXPECT_EQ(a.BigBannerAdPositions, c.big) << c.index;
        ASSERT_TRUE(a.bannerAd && a.bigbannerAd) << "assigning makes the views";
        EXPECT_EQ(a.bannerAd->position(), c.banner);
        EXPECT_FALSE(a.bannerAd->isShown()) << "a new view starts hidden";
    }
    // An index out of range keeps an earlier in-range choice; a later one does not move the view.
    AdmobMonetization a = Tier(0);
    // The field is set before there is a view, so the view that index 9 creates starts at
    // TopRight. Index 0 then changes the field alone, which leaves field and view with different
    // positions.
    a.BigBannerAdPositions = AdPosition::TopRight;
    a.AssignBigBannerPosition(9);
    EXPECT_EQ(a.bigbannerAd->position(), AdPosition::TopRight);
    a.AssignBigBannerPosition(0);
    EXPECT_EQ(a.BigBannerAdPositions, AdPosition::TopLeft);
    EXPECT_EQ(a.bigbannerAd->position(), AdPosition::TopRight);
}

TEST_F(AdapterTest, AskingTwiceWhileNothingIsLoadedStartsTwoLoadsAndDropsTheFirst) {
    AdmobMonetization a = Tier(3);
    // Asking is not a plain read: when nothing is loaded, the question itself starts a load. That
    // is why two questions in a row give two "load" records below.
    EXPECT_FALSE(a.IsInterstitialLoaded());
    // This pointer is only compared, never followed, because the next question replaces the object
    // it points to.
    auto* first = a.interstitialAd.get();
    EXPECT_FALSE(a.IsInterstitialLoaded());
    EXPECT_NE(a.interstitialAd.get(), first);
    EXPECT_EQ(Count("load", "first", "interstitial", "SuperMed"), 2);
    Seconds(0.6);
    EXPECT_EQ(Count("loaded", "first", "interstitial", "SuperMed"), 1) << "the dropped object never answers";
    EXPECT_TRUE(a.IsInterstitialLoaded());
}

// A shown ad is used up: the adapter is not ready from the show until a load answers, whichever way the
// reload goes.
TEST_F(AdapterTest, AShownAdIsNotReadyUntilAReloadAnswers) {
    // Pointers to members let one body run both formats. The duration is how long that format
    // stays on screen before it closes by itself.
    struct Case {
        const char* format;
        AdFormat fill;
        void (AdmobMonetization::*load)();
        bool (AdmobMonetization::*ready)();
        void (AdmobMonetization::*show)();
        float duration;
    };
    const Case cases[] = {
        {"interstitial", AdFormat::Interstitial, &AdmobMonetization::LoadInterstitial,
         &AdmobMonetization::IsInterstitialLoaded, &AdmobMonetization::ShowInterstitial, 5.0f},
        {"rewarded", AdFormat::Rewarded, &AdmobMonetization::LoadRewarded, &AdmobMonetization::IsRewardedLoaded,
         &AdmobMonetization::ShowRewarded, 15.0f},
    };
    for (const Case& c : cases) {
        for (bool reloadFills : {true, false}) {
            SCOPED_TRACE(std::string(c.format) + (reloadFills ? ", the reload fills" : ", the reload fails"));
            // Services are restarted before the adapter is made, so each of the four passes begins
            // with an empty screen and an adapter that holds no ad.
            AdServices::Reset();
            AdServices::Install();
            records.clear();
            AdmobMonetization a = Tier(0);
            (a.*c.load)();
            Seconds(0.6);
            ASSERT_TRUE((a.*c.ready)());
            (a.*c.show)();
            EXPECT_TRUE(AdOverlay::IsFullScreenShowing());
            // Both flags are checked although one format was loaded, so a show or a load that
            // touches the other format's flag fails too.
            EXPECT_FALSE(a.InterstitialLoaded || a.RewardedLoaded) << "used up by the show";
            // This must come before the next question, which starts a load. An answer to that load
            // would make the adapter ready again during the show, and the checks after the close
            // could not tell it from the reload.
            AdPolicy::SetFill(MediationNetworks::First(), c.fill, AdPolicy::kAllTiers, AdAnswer::Never());
            EXPECT_FALSE((a.*c.ready)()) << "asked while it shows: a load starts, the ad stays on screen";
            EXPECT_TRUE(AdOverlay::IsFullScreenShowing());
            AdPolicy::SetFill(MediationNetworks::First(), c.fill, AdPolicy::kAllTiers,
                              reloadFills ? AdAnswer::Yes() : AdAnswer::No());
            // The extra tenth of a second is enough for the ad to close but too short for the
            // reload to answer, so both flags can still be seen false.
            Seconds(c.duration + 0.1); // closes; the reload goes out the frame after
            EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
            EXPECT_FALSE(a.InterstitialLoaded || a.RewardedLoaded) << "nothing has answered yet";
            Seconds(0.6);
            EXPECT_EQ(a.InterstitialLoaded || a.RewardedLoaded, reloadFills);
        }
    }
}

TEST_F(AdapterTest, RewardedClosedEarlyPaysNothingButReloads) {
    BootReady();
    AdPolicy::SetViewer(AdViewer::CloseEarly);
    // Counted after the boot, so the loads made while starting are left out and the close must
    // account for exactly one more.
    const int loadsBefore = Count("load", "first", "rewarded", "UltraHigh");
    manager().ShowRewarded();
    Seconds(3.0);
    EXPECT_EQ(rewards(), 0);
    EXPECT_EQ(Count("load", "first", "rewarded", "UltraHigh"), loadsBefore + 1);
}

TEST_F(AdapterTest, AppOpenExpiresAtFourHoursStrictly) {
    struct Case {
        std::chrono::minutes age;
        bool shown;
    };
    // The edge cases are 239 minutes, which still shows, and exactly 240, which does not: the age
    // has to be below four hours, not equal to it.
    for (Case c : {Case{0min, true}, Case{3h + 59min, true}, Case{4h, false}, Case{5h, false}}) {
        SCOPED_TRACE(::testing::Message() << "age " << c.age.count() << " min");
        AdServices::Reset();
        AdServices::Install();
        // A fixed start time keeps the result independent of the real clock. The adapter's clock
        // reads this variable by reference, so it is declared first and outlives the adapter.
        auto now = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50));
        AdmobMonetization a(kAppOpen);
        a.SetClock([&] { return now; });
        a.LoadAppOpen();
        Seconds(0.6);
        ASSERT_TRUE(a.appopenAd);
        // Time moves only after the ad has loaded, so the whole step counts as the age of the ad.
        now += c.age;
        a.ShowAppOpen();
        EXPECT_EQ(AdOverlay::IsFullScreenShowing(), c.shown) << c.age.count() << " min";
        if (!c.shown) {
            // A stale ad is replaced only by a later load.
            a.LoadAppOpen();
            // The clock is not moved again, so the replacement has age zero and shows even in the
            // five-hour case.
            Seconds(0.6);
            a.ShowAppOpen();
            EXPECT_TRUE(AdOverlay::IsFullScreenShowing());
        }
        // Lets the ad on screen run out before the adapter goes out of scope and the next age is
        // tried.
        Seconds(4.0);
    }
}

TEST_F(AdapterTest, AppOpenShowsOnceThenLoadsANewOne) {
    AdmobMonetization a(kAppOpen);
    a.LoadAppOpen();
    a.LoadAppOpen(); // nothing held yet: a second request goes out
    Seconds(0.6);
    EXPECT_EQ(Count("load", "first", "appopen"), 2);
    a.LoadAppOpen(); // a fresh ad is held: no request
    EXPECT_EQ(Count("load", "first", "appopen"), 2);
    a.ShowAppOpen();
    // The flag is read a frame after the show, which leaves time for the report that the ad is on
    // screen.
    Frames(1);
    EXPECT_TRUE(a.AppOpenShowingAd);
    a.ShowAppOpen(); // on screen: nothing
    EXPECT_EQ(Count("show", "first", "appopen"), 1);
    Seconds(3.0);
    EXPECT_FALSE(a.AppOpenShowingAd);
    // Three is the two early requests plus one at dismissal; the call made while a fresh ad was
    // held added none.
    EXPECT_EQ(Count("load", "first", "appopen"), 3) << "dismissal loads the next one";
    Seconds(0.6);
    EXPECT_TRUE(a.appopenAd);
}

TEST_F(AdapterTest, AFailedFirstAppOpenLoadMeansNoAppOpenForTheRun) {
    // The refusal has to be in place before the boot, which makes the first request. Fill is
    // allowed again right after, so only the lack of a second request can keep the ad away.
    AdPolicy::SetFill(MediationNetworks::First(), AdFormat::AppOpen, AdPolicy::kAllTiers, AdAnswer::No());
    BootReady();
    AdPolicy::SetFill(MediationNetworks::First(), AdFormat::AppOpen, AdPolicy::kAllTiers, AdAnswer::Yes());
    for (int i = 0; i < 3; ++i) {
        // True sends the app to the background and false brings it back, so each turn of the loop
        // is one return to the foreground.
        Application::SetAppState(true);
        Frames(2);
        Application::SetAppState(false);
        Seconds(1.0);
        EXPECT_EQ(OnScreen(), "");
    }
    EXPECT_EQ(Count("load", "first", "appopen"), 1) << "no retry";
}

TEST_F(AdapterTest, AppOpenThatFailsToPresentIsDroppedAndReloaded) {
    AdmobMonetization inter = Tier(0);
    inter.LoadInterstitial();
    AdmobMonetization a(kAppOpen);
    a.LoadAppOpen();
    Seconds(0.6);
    // The interstitial takes the screen first, which is what makes the app-open show fail. Both
    // ads must have loaded by then, or there would be nothing to refuse.
    inter.ShowInterstitial();
    a.ShowAppOpen(); // another ad is on screen
    Frames(1);
    // One frame is too short for the new load to answer, so an empty holder here means the refused
    // ad was let go and its replacement is still on the way.
    EXPECT_FALSE(a.appopenAd);
    EXPECT_FALSE(a.AppOpenShowingAd);
    EXPECT_EQ(Count("load", "first", "appopen"), 2);
}

// Two returns to the foreground before the first app-open ad is confirmed on screen: the second show is not
// made, the ad on screen stays until dismissed, and app-open ads go on working.
TEST_F(AdapterTest, ComingBackTwiceBeforeTheAppOpenIsOnScreenKeepsAppOpenWorking) {
    BootReady();
    AdmobMonetization& a = *manager().AppOpen;
    ASSERT_TRUE(a.appopenAd);
    // No frame runs between these four changes, so the second return arrives while the first show
    // is still unconfirmed and AppOpenShowingAd alone could not be relied on to stop it.
    for (bool background : {true, false, true, false}) Application::SetAppState(background);
    Frames(3);
    EXPECT_EQ(OnScreen(), "first/none");
    EXPECT_EQ(Count("show", "first", "appopen"), 1);
    EXPECT_EQ(Count("present-failed", "first", "appopen"), 0);
    EXPECT_TRUE(a.AppOpenShowingAd);
    Seconds(3.1);
    EXPECT_EQ(OnScreen(), "");
    EXPECT_EQ(Count("dismissed", "first", "appopen"), 1);
    EXPECT_FALSE(a.AppOpenShowingAd);
    Seconds(0.6); // the next one loads
    Application::SetAppState(true);
    Application::SetAppState(false);
    Frames(3);
    EXPECT_EQ(OnScreen(), "first/none") << "app-open ads still show";
}

TEST_F(AdapterTest, SecondNetworkPlacementsSetOnlyTheirOwnFlag) {
    Boot();
    Seconds(0.6);
    UnityMonetization& u = *manager().unity;
    // The boot's loads have had time to answer, so after this reset a flag can change only through
    // the reports made by hand below.
    u.isInterstitialReady = u.isRewardedReady = false;
    u.OnAdLoaded("Other_Placement");
    EXPECT_FALSE(u.isInterstitialReady);
    EXPECT_FALSE(u.isRewardedReady);
    u.OnAdLoaded("Rewarded_Android");
    EXPECT_TRUE(u.isRewardedReady);
    EXPECT_FALSE(u.isInterstitialReady);
    u.OnAdFailedToLoad("rewarded_android", SecondAdNetworkLoadError::NoFill, "");
    EXPECT_TRUE(u.isRewardedReady) << "ids are compared case-sensitively";
    u.OnAdFailedToLoad("Rewarded_Android", SecondAdNetworkLoadError::NoFill, "");
    EXPECT_FALSE(u.isRewardedReady);
}

TEST_F(AdapterTest, SameIdForBothPlacementsLoadsAsInterstitialAndStillRewards) {
    // With one id for both placements, the load report sets the interstitial flag alone, and
    // rewarded does not read as ready. The completion report still matches the rewarded id, so it
    // pays.
    BootReady([](MonetizationManager& m) { m.UnityInt = m.UnityRew = "Rewarded_Android"; });
    UnityMonetization& u = *manager().unity;
    EXPECT_TRUE(u.isInterstitialReady);
    EXPECT_FALSE(u.isRewardedReady);
    u.OnShowComplete("Rewarded_Android", SecondAdNetworkShowCompletionState::Completed);
    Frames(1);
    EXPECT_EQ(rewards(), 1);
}

TEST_F(AdapterTest, SecondNetworkRewardsEveryCompletionStateOnce) {
    for (AdViewer viewer : {AdViewer::Complete, AdViewer::CloseEarly}) {
        SCOPED_TRACE(viewer == AdViewer::Complete ? "completed" : "closed early");
        // Each viewer gets a new launch and a fresh record, so the reward count starts from zero
        // and both passes can expect exactly 1.
        Relaunch();
        gdata = GameData{};
        PlayerPrefs::Close(); // nothing stored: the boot's load leaves the fresh record
        AdPolicy::SetViewer(viewer);
        // With PR1 at 0 the rewarded video comes from the second network, which the assertion
        // after the show confirms.
        mdata.PR1 = 0;
        BootReady();
        manager().ShowRewarded();
        ASSERT_EQ(OnScreen(), "second");
        Seconds(16.0);
        EXPECT_EQ(rewards(), 1) << "skipped still pays";
        // A second wait of the same length would reveal a late or repeated payment for the same
        // show.
        Seconds(16.0);
        EXPECT_EQ(rewards(), 1);
    }
    // The last pass left the count at 1, so the Unknown report brings it to 2. The interstitial
    // report leaves it there: the placement decides whether a show pays, not the completion state.
    UnityMonetization& u = *manager().unity;
    u.OnShowComplete("Rewarded_Android", SecondAdNetworkShowCompletionState::Unknown);
    EXPECT_EQ(rewards(), 2) << "an undetermined state pays too, directly from the report";
    u.OnShowComplete("Interstitial_Android", SecondAdNetworkShowCompletionState::Completed);
    EXPECT_EQ(rewards(), 2) << "an interstitial pays nothing";
}

TEST_F(AdapterTest, ACompletedSecondNetworkShowClearsItsFlagAndLoadsAgain) {
    // With the first network refusing interstitials from the boot on, the manager has to turn to
    // the second one for the show.
    AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
    BootReady();
    UnityMonetization& u = *manager().unity;
    ASSERT_TRUE(u.isInterstitialReady);
    manager().ShowInterstitial(true);
    ASSERT_EQ(OnScreen(), "second");
    EXPECT_FALSE(u.isInterstitialReady) << "used up by the show";
    // The slower answer opens a gap to look into: the ad closes at about 5 seconds and the reload
    // answers at about 6, so the flag is still false at 5.1 and true at 6.1.
    AdPolicy::SetFill(MediationNetworks::Second(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::Yes(1.0f));
    Seconds(5.1);
    EXPECT_FALSE(u.isInterstitialReady) << "used up";
    EXPECT_EQ(Count("load", "second", "interstitial"), 2);
    Seconds(1.0);
    EXPECT_TRUE(u.isInterstitialReady);
    manager().ShowInterstitial(true);
    EXPECT_EQ(OnScreen(), "second") << "it can be shown again";
}

TEST_F(AdapterTest, SecondNetworkHasNoBannersOrAppOpen) {
    BootReady();
    UnityMonetization& u = *manager().unity;
    // The boot has already logged loads for the second network; clearing them leaves only what the
    // calls below cause.
    records.clear();
    u.AssignBannerPosition(1);
    u.LoadBanner();
    u.ShowBanner();
    u.HideBanner();
    u.AssignBigBannerPosition(1);
    u.LoadBigBanner();
    u.ShowBigBanner();
    u.HideBigBanner();
    u.AssignAppOpenOrientation(ScreenOrientation::Portrait);
    u.LoadAppOpen();
    u.ShowAppOpen();
    Seconds(1.0);
    // The first network's banners may be present from the boot, so the check is on who owns each
    // banner, not on there being none.
    for (auto& b : AdOverlay::AllBanners()) EXPECT_EQ(b.network, MediationNetworks::First());
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
    for (auto& r : records) EXPECT_NE(r.value("network", ""), "second") << r.dump();
}
