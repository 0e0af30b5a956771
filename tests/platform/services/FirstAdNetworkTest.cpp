// The simulated first network: answers by policy in later frames, one show per object on the overlay,
// rewards only for videos watched to the end, banner views and app-open ads.
#include "AdsTestSupport.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/services/ads/FirstAdNetwork.h"
#include "platform/services/ads/FirstAdNetworkAppOpenAd.h"
#include "platform/services/ads/FirstAdNetworkBannerView.h"
#include "platform/services/ads/FirstAdNetworkInterstitialAd.h"
#include "platform/services/ads/FirstAdNetworkRewardedAd.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// The interstitial show test expects the overlay to flag an ad with this id as a test ad.
const std::string kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";

// Counts an ad's events and keeps their order, so a test can check both how often and in which
// sequence they came.
struct LoadProbe {
    int loaded = 0;
    int failed = 0;
    int opened = 0;
    int failedToShow = 0;
    int closed = 0;
    int rewards = 0;
    std::vector<std::string> order;
    // The handlers capture this probe's address, so it must stay in place and alive while the ad
    // can still raise events. Assigning a handler after Attach replaces the probe's one, and that
    // event is then no longer counted here.
    template <class Ad> void Attach(Ad& ad) {
        ad.OnAdLoaded = [this] { ++loaded, order.push_back("loaded"); };
        ad.OnAdFailedToLoad = [this](const FirstAdNetworkAdError&) { ++failed, order.push_back("failed"); };
        ad.OnAdOpening = [this] { ++opened, order.push_back("opened"); };
        ad.OnAdFailedToShow = [this](const FirstAdNetworkAdError&) { ++failedToShow, order.push_back("show-failed"); };
        ad.OnAdClosed = [this] { ++closed, order.push_back("closed"); };
    }
};

} // namespace

using FirstNetworkTest = AdsSimTest;

// Checks three outcomes of initialisation: a ready status, a not-ready status, and no answer at
// all.
TEST_F(FirstNetworkTest, InitialisationAnswersInALaterFrameAsThePolicySays) {
    // callback says whether the status arrives at all; ready is compared only when it does.
    struct Case {
        AdAnswer answer;
        bool callback;
        bool ready;
    };
    // Never differs from No: No still calls back with ready false, while Never leaves the caller
    // waiting.
    for (Case c : {Case{AdAnswer::Yes(), true, true}, Case{AdAnswer::No(), true, false},
                   Case{AdAnswer::Never(), false, false}}) {
        SCOPED_TRACE(::testing::Message() << "init answer " << static_cast<int>(c.answer.kind));
        // Services are reset and installed again for each answer, and the policy is set before
        // Initialize is called.
        AdServices::Reset();
        AdServices::Install();
        AdPolicy::SetInit(firstNetwork, c.answer);
        // An empty optional means no callback yet, which a plain bool could not tell apart from a
        // callback reporting false.
        std::optional<bool> status;
        firstSdk.Initialize([&](const FirstAdNetworkInitStatus& s) { status = s.ready; });
        EXPECT_FALSE(status.has_value()) << "never inside the call";
        // The two waits bracket the default latency: nothing has come after 0.4 s, and the answer
        // is there by 0.6 s.
        Seconds(0.4);
        EXPECT_FALSE(status.has_value()) << "not before the latency";
        Seconds(0.2);
        EXPECT_EQ(status.has_value(), c.callback);
        if (c.callback) {
            EXPECT_EQ(*status, c.ready);
        }
        // A missing answer does not count as a failure: initFailed is true for No, and false for
        // both Yes and Never.
        EXPECT_EQ(firstSdk.initFailed(), c.answer.kind == AdAnswer::Kind::No);
    }
}

// Latency must run on real seconds, and even a zero latency must not call back from inside LoadAd.
TEST_F(FirstNetworkTest, LatencyIsUnscaledTimeAndNeverTheSameFrame) {
    Time::SetTimeScale(0.0001f); // a paused game does not slow the network
    // With zero latency the answer is due at once, yet it is still held until the next frame: 0
    // loads right after the call, 1 after a single frame.
    AdPolicy::SetFill(firstNetwork, AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::Yes(0.0f));
    FirstAdNetworkInterstitialAd ad(firstSdk, kTestInterstitial, 0);
    LoadProbe p;
    p.Attach(ad);
    ad.LoadAd({});
    EXPECT_EQ(p.loaded, 0);
    Frames(1);
    EXPECT_EQ(p.loaded, 1);

    FirstAdNetworkInterstitialAd slow(firstSdk, kTestInterstitial, 1);
    LoadProbe q;
    q.Attach(slow);
    // A setting for one tier wins over the earlier one for all tiers, so tier 1 now takes 2 s. At
    // 1.9 s nothing has loaded, at 2.1 s it has. On the scaled clock those 2 s would last 20000 s.
    AdPolicy::SetFill(firstNetwork, AdFormat::Interstitial, 1, AdAnswer::Yes(2.0f));
    slow.LoadAd({});
    Seconds(1.9);
    EXPECT_EQ(q.loaded, 0);
    Seconds(0.2);
    EXPECT_EQ(q.loaded, 1);
}

// Tier 2 is the one interstitial tier that fills; the rewarded ad checks that the refusal does not
// spread to another format.
TEST_F(FirstNetworkTest, FillFollowsNetworkFormatAndTier) {
    AdPolicy::SetFill(firstNetwork, AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
    // Set after the answer for all tiers, this narrower one replaces it for tier 2 and leaves the
    // others refusing.
    AdPolicy::SetFill(firstNetwork, AdFormat::Interstitial, 2, AdAnswer::Yes());
    std::vector<std::unique_ptr<FirstAdNetworkInterstitialAd>> ads;
    // Sized up front because Attach stores each probe's address; growing the vector later could
    // move the probes and leave the handlers dangling.
    std::vector<LoadProbe> probes(kTiers);
    for (int t = 0; t < kTiers; ++t) {
        ads.push_back(std::make_unique<FirstAdNetworkInterstitialAd>(firstSdk, kTestInterstitial, t));
        probes[t].Attach(*ads[t]);
        ads[t]->LoadAd({});
    }
    // Tier 0 is refused for interstitials, so a load here shows that the format is part of the
    // lookup.
    FirstAdNetworkRewardedAd rewarded(firstSdk, "ca-app-pub-3940256099942544/5224354917", 0);
    LoadProbe r;
    r.Attach(rewarded);
    rewarded.LoadAd({});
    Seconds(1.0);
    for (int t = 0; t < kTiers; ++t) {
        EXPECT_EQ(probes[t].loaded, t == 2 ? 1 : 0) << "tier " << t;
        EXPECT_EQ(probes[t].failed, t == 2 ? 0 : 1) << "tier " << t;
        EXPECT_EQ(ads[t]->IsLoaded(), t == 2);
    }
    EXPECT_EQ(r.loaded, 1) << "another format keeps its own answer";
}

// Two separate reasons for a failed load: an ad unit id that is empty, and a network whose
// initialisation was refused.
TEST_F(FirstNetworkTest, LoadsFailForAnEmptyIdOrAFailedInitialisation) {
    FirstAdNetworkInterstitialAd empty(firstSdk, "", 0);
    LoadProbe p;
    p.Attach(empty);
    empty.LoadAd({});
    // One frame is enough for the empty id to fail; the usual load latency is not waited for.
    Frames(1);
    EXPECT_EQ(p.failed, 1);

    AdPolicy::SetInit(firstNetwork, false);
    // Initialize accepts a null callback. The refusal is then seen through the ad below, whose id
    // is the one that loads in other tests.
    firstSdk.Initialize(nullptr);
    Seconds(1.0);
    FirstAdNetworkInterstitialAd ad(firstSdk, kTestInterstitial, 0);
    LoadProbe q;
    q.Attach(ad);
    ad.LoadAd({});
    Seconds(1.0);
    EXPECT_EQ(q.failed, 1);
    EXPECT_EQ(q.loaded, 0);
}

// Destroying an ad withdraws its scheduled answer, which would otherwise be delivered for an
// object that no longer exists.
TEST_F(FirstNetworkTest, ADroppedObjectGetsNoAnswerAndLeavesNothingPending) {
    auto ad = std::make_unique<FirstAdNetworkInterstitialAd>(firstSdk, kTestInterstitial, 0);
    LoadProbe p;
    p.Attach(*ad);
    ad->LoadAd({});
    // The load leaves exactly one scheduled answer; the count must drop to zero as soon as the ad
    // is destroyed, with no frame in between.
    EXPECT_EQ(AdPolicyTimeline::pendingCount(), 1u);
    ad.reset();
    EXPECT_EQ(AdPolicyTimeline::pendingCount(), 0u);
    Seconds(1.0);
    EXPECT_EQ(p.loaded, 0);
}

// Follows one interstitial from load to close and separates what changes inside Show from what
// waits for a frame.
TEST_F(FirstNetworkTest, InterstitialShowsFiveUnscaledSecondsThenCloses) {
    FirstAdNetworkInterstitialAd ad(firstSdk, kTestInterstitial, 3);
    LoadProbe p;
    p.Attach(ad);
    ad.LoadAd({});
    Seconds(0.6);
    ASSERT_TRUE(ad.IsLoaded());
    // Slowed only after the load, so the five seconds on screen are measured while scaled time
    // nearly stands still.
    Time::SetTimeScale(0.0001f);
    // Show takes the screen and uses up the ad before it returns; the opening event follows in the
    // next frame.
    ad.Show();
    EXPECT_TRUE(AdOverlay::IsFullScreenShowing()) << "on screen at once, so taps are held back";
    EXPECT_EQ(p.opened, 0) << "events come in a later frame";
    EXPECT_FALSE(ad.IsLoaded()) << "a shown ad is used up";
    auto shown = AdOverlay::FullScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->format, AdFormat::Interstitial);
    EXPECT_EQ(shown->tier, 3);
    EXPECT_TRUE(shown->test);
    EXPECT_EQ(shown->countdown(), 5);
    EXPECT_TRUE(shown->closeEnabled);
    Frames(1);
    EXPECT_EQ(p.opened, 1);
    // With the frame above this stays just short of the 5 s, and the next 0.2 s goes past it, so
    // the close is pinned to that narrow window.
    Seconds(4.9);
    EXPECT_EQ(p.closed, 0);
    EXPECT_TRUE(AdOverlay::IsFullScreenShowing());
    Seconds(0.2);
    EXPECT_EQ(p.closed, 1);
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
    EXPECT_EQ(p.order, (std::vector<std::string>{"loaded", "opened", "closed"}));
}

// Three ways for Show to fail: nothing loaded, another ad on screen, and an ad already shown. Each
// reports through OnAdFailedToShow in a later frame.
TEST_F(FirstNetworkTest, ShowFailsForAnUnloadedUsedOrBlockedAd) {
    FirstAdNetworkInterstitialAd unloaded(firstSdk, kTestInterstitial, 0);
    LoadProbe u;
    u.Attach(unloaded);
    unloaded.Show();
    Frames(1);
    EXPECT_EQ(u.failedToShow, 1);
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());

    FirstAdNetworkInterstitialAd a(firstSdk, kTestInterstitial, 0), b(firstSdk, kTestInterstitial, 1);
    LoadProbe pa, pb;
    pa.Attach(a);
    pb.Attach(b);
    a.LoadAd({});
    b.LoadAd({});
    Seconds(0.6);
    // The order matters: a takes the screen, b is refused because of it, and the second a.Show
    // fails because a is used up. One frame then delivers one opening and two failures.
    a.Show();
    b.Show(); // another ad is on screen
    a.Show(); // already shown
    Frames(1);
    EXPECT_EQ(pa.opened, 1);
    EXPECT_EQ(pa.failedToShow, 1);
    EXPECT_EQ(pb.failedToShow, 1);
    EXPECT_TRUE(b.IsLoaded()) << "a failed show does not use the ad";
    // By now a has run its five seconds and closed. b raised no closed event because it never
    // opened.
    Seconds(5.0);
    EXPECT_EQ(pa.closed, 1);
    EXPECT_EQ(pb.closed, 0);
}

// Runs a rewarded ad once with a viewer who watches to the end and once with one who leaves early,
// then tries to show the same object again.
TEST_F(FirstNetworkTest, RewardOnlyForAVideoWatchedToTheEndAndOnce) {
    // closesAfter is in seconds from Show: 15 for the whole video, 1 when the viewer leaves early.
    struct Case {
        AdViewer viewer;
        double closesAfter;
        int rewards;
    };
    for (Case c : {Case{AdViewer::Complete, 15.0, 1}, Case{AdViewer::CloseEarly, 1.0, 0}}) {
        SCOPED_TRACE(c.viewer == AdViewer::Complete ? "completed" : "closed early");
        AdServices::Reset();
        AdServices::Install();
        AdPolicy::SetViewer(c.viewer);
        FirstAdNetworkRewardedAd ad(firstSdk, "ca-app-pub-3940256099942544/5224354917", 0);
        LoadProbe p;
        p.Attach(ad);
        int rewards = 0;
        std::vector<std::string> order;
        // These handlers record just the reward and the close, which is what the order check below
        // compares. The second one replaces the probe's closed handler.
        ad.OnUserEarnedReward = [&](const FirstAdNetworkReward&) { ++rewards, order.push_back("reward"); };
        ad.OnAdClosed = [&] { order.push_back("closed"); };
        ad.LoadAd({});
        Seconds(0.6);
        ad.Show();
        auto shown = AdOverlay::FullScreen();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->closeEnabled) << "a rewarded video closes only at its end";
        // Checks both sides of the expected close: still up at 14.9 s and gone by 15.1 s for the
        // full video, 0.9 s and 1.1 s for the early exit.
        Seconds(c.closesAfter - 0.1);
        EXPECT_TRUE(AdOverlay::IsFullScreenShowing());
        Seconds(0.2);
        EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
        // A long wait after the close, so a reward paid late or twice would show up in the count.
        Seconds(20.0);
        EXPECT_EQ(rewards, c.rewards);
        // The reward must arrive before the close, so a game that acts on the closed event already
        // knows whether it was earned.
        EXPECT_EQ(order,
                  c.rewards ? (std::vector<std::string>{"reward", "closed"}) : (std::vector<std::string>{"closed"}));
        ad.Show();
        // Longer than the 15 s video, so if the used ad wrongly played again its reward would be
        // counted here.
        Seconds(20.0);
        EXPECT_EQ(rewards, c.rewards) << "a second show of the same ad pays nothing";
    }
}

// Taps are sent straight to the overlay. The result of HandleTap says whether the overlay took the
// tap, not whether the ad closed.
TEST_F(FirstNetworkTest, CloseButtonClosesAnInterstitialButNotARewardedVideoBeforeItsEnd) {
    // Reads the ad on screen without checking for one, so call it only while a full-screen ad is
    // showing.
    auto centre = [] {
        auto b = AdOverlay::FullScreen()->closeButton;
        return std::pair<float, float>(b.x + b.width / 2.0f, b.y + b.height / 2.0f);
    };
    FirstAdNetworkRewardedAd rewarded(firstSdk, "ca-app-pub-3940256099942544/5224354917", 0);
    int rewards = 0;
    rewarded.OnUserEarnedReward = [&](const FirstAdNetworkReward&) { ++rewards; };
    rewarded.LoadAd({});
    Seconds(0.6);
    rewarded.Show();
    Seconds(5.0);
    // Kept in variables because the same point is tapped again after the ad has gone, when centre
    // can no longer be called.
    auto [rx, ry] = centre();
    EXPECT_TRUE(AdOverlay::HandleTap(rx, ry)) << "the overlay takes every tap";
    EXPECT_TRUE(AdOverlay::IsFullScreenShowing()) << "close is disabled until the end";
    // 5.0 s plus 10.1 s passes the 15 s end, so the video finishes by itself and the earlier tap
    // on the button has cost nothing.
    Seconds(10.1);
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(AdOverlay::HandleTap(rx, ry)) << "no ad, the tap goes to the game";

    FirstAdNetworkInterstitialAd inter(firstSdk, kTestInterstitial, 0);
    LoadProbe p;
    p.Attach(inter);
    inter.LoadAd({});
    Seconds(0.6);
    inter.Show();
    Seconds(1.0);
    EXPECT_TRUE(AdOverlay::HandleTap(5.0f, 5.0f));
    EXPECT_TRUE(AdOverlay::IsFullScreenShowing()) << "a tap beside the button does nothing";
    auto [ix, iy] = centre();
    // A tap on the button closes the ad inside HandleTap: the overlay is free and OnAdClosed has
    // run before any further frame.
    EXPECT_TRUE(AdOverlay::HandleTap(ix, iy));
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
    EXPECT_EQ(p.closed, 1);
}

// A banner has to be both loaded and not hidden to be listed as visible; the refused big banner
// fails the first condition throughout.
TEST_F(FirstNetworkTest, BannerViewIsVisibleOnlyWhileShownAndLoaded) {
    AdPolicy::SetFill(firstNetwork, AdFormat::BigBanner, AdPolicy::kAllTiers, AdAnswer::No());
    FirstAdNetworkBannerView banner(firstSdk, "ca-app-pub-3940256099942544/6300978111", {320, 50},
                                    AdPosition::TopCenter, AdFormat::Banner, 1);
    FirstAdNetworkBannerView big(firstSdk, "ca-app-pub-3940256099942544/6300978111", {300, 250},
                                 AdPosition::BottomRight, AdFormat::BigBanner, 1);
    int loaded = 0, failed = 0;
    banner.OnAdLoaded = [&] { ++loaded; };
    big.OnAdFailedToLoad = [&](const FirstAdNetworkAdError&) { ++failed; };
    banner.LoadAd({});
    big.LoadAd({});
    // A new view counts as shown without a call to Show, but it stays out of the visible list
    // until its load succeeds.
    EXPECT_TRUE(AdOverlay::VisibleBanners().empty()) << "shown but empty";
    Seconds(0.6);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(failed, 1);
    auto visible = AdOverlay::VisibleBanners();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].format, AdFormat::Banner);
    EXPECT_EQ(visible[0].tier, 1);
    // Hide works at once and keeps the loaded ad, so Show brings the banner back without another
    // LoadAd.
    banner.Hide();
    EXPECT_TRUE(AdOverlay::VisibleBanners().empty());
    banner.Show();
    EXPECT_EQ(AdOverlay::VisibleBanners().size(), 1u);
    auto snap = AdOverlay::ToJson();
    ASSERT_EQ(snap["banners"].size(), 1u);
    // The snapshot gives the tier by name, not by number: tier 1 is written as SuperHigh.
    EXPECT_EQ(snap["banners"][0]["tier"], "SuperHigh");
}

// The words on a banner say "Test Ad" once for a test unit and not at all for a production one.
TEST_F(FirstNetworkTest, ABannerCaptionSaysTestAdOnceForATestUnit) {
    struct Case {
        const char* adUnit;
        const char* caption;
    };
    const Case cases[] = {{"ca-app-pub-3940256099942544/6300978111", "Test Ad: first network, SuperHigh banner"},
                          {"ca-app-pub-1111111111111111/2222222222", "Ad: first network, SuperHigh banner"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adUnit);
        // Built inside the loop so that each view is gone before the next case; otherwise the
        // second pass would find two visible banners.
        FirstAdNetworkBannerView banner(firstSdk, c.adUnit, {320, 50}, AdPosition::TopCenter, AdFormat::Banner, 1);
        banner.LoadAd({});
        Seconds(0.6);
        auto visible = AdOverlay::VisibleBanners();
        ASSERT_EQ(visible.size(), 1u);
        EXPECT_EQ(visible[0].caption(), c.caption);
    }
}

// The origin is the bottom left corner. At density 3 a 320 by 50 banner is 960 by 150 pixels, so a
// top one starts at y 1080 - 150 = 930, a centred one at x (1920 - 960) / 2 = 480 and a right one
// at x 1920 - 960 = 960.
TEST_F(FirstNetworkTest, BannerLayoutFollowsPositionAndScreen) {
    Screen::SetSize(1920, 1080); // density 3
    struct Case {
        AdPosition pos;
        AdOverlayRect rect;
    };
    for (Case c :
         {Case{AdPosition::TopLeft, {0, 930, 960, 150}}, Case{AdPosition::TopCenter, {480, 930, 960, 150}},
          Case{AdPosition::TopRight, {960, 930, 960, 150}}, Case{AdPosition::BottomLeft, {0, 0, 960, 150}},
          Case{AdPosition::BottomCenter, {480, 0, 960, 150}}, Case{AdPosition::BottomRight, {960, 0, 960, 150}}}) {
        AdOverlayRect r = AdOverlay::LayOut(c.pos, 320, 50);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.width, c.rect.width);
        EXPECT_EQ(r.height, c.rect.height);
    }
    // Never larger than the screen.
    AdOverlayRect huge = AdOverlay::LayOut(AdPosition::TopLeft, 5000, 5000);
    // 5000 units would be 15000 pixels at density 3, so both sides are cut to the screen.
    EXPECT_EQ(huge.width, 1920);
    EXPECT_EQ(huge.height, 1080);
}

// The views are sized in density-independent units, times the display's scale as the window reads it; a screen
// whose scale nobody set (headless) keeps the density it always had, so headless traces stay as they were.
TEST_F(FirstNetworkTest, BannerViewsAreSizedInUnitsTimesTheDisplaysScale) {
    struct Size {
        int width, height;
    };
    struct Case {
        const char* what;
        float dpi; // 0: headless, no scale set
        Size screen, banner, bigBanner;
    };
    // With a scale set, the screen size plays no part: 144 dpi gives 1.5, so 320 by 50 becomes 480
    // by 75. The headless rows match a density of screen height over 360: 768 / 360 is about
    // 2.133, which makes 320 by 50 into 683 by 107 after rounding.
    const Case cases[] = {
        {"96 dpi window", 96.0f, {1024, 768}, {320, 50}, {300, 250}},
        {"192 dpi window", 192.0f, {1024, 768}, {640, 100}, {600, 500}},
        {"192 dpi, full HD", 192.0f, {1920, 1080}, {640, 100}, {600, 500}},
        {"144 dpi", 144.0f, {1280, 720}, {480, 75}, {450, 375}},
        {"headless", 0.0f, {1920, 1080}, {960, 150}, {900, 750}},
        {"headless 4:3", 0.0f, {1024, 768}, {683, 107}, {640, 533}},
        {"headless 720p", 0.0f, {1280, 720}, {640, 100}, {600, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::SetSize(c.screen.width, c.screen.height);
        // Zero is passed directly to mean that no scale is set. ScaleForDpi would turn a dpi of 0
        // into a scale of 1, and the headless cases would get the size of a 96 dpi window.
        Screen::SetScale(c.dpi > 0.0f ? Screen::ScaleForDpi(c.dpi) : 0.0f);
        FirstAdNetworkBannerView banner(firstSdk, "ca-app-pub-3940256099942544/6300978111", {320, 50},
                                        AdPosition::BottomCenter, AdFormat::Banner, 0);
        FirstAdNetworkBannerView big(firstSdk, "ca-app-pub-3940256099942544/6300978111", {300, 250},
                                     AdPosition::TopLeft, AdFormat::BigBanner, 0);
        // AllBanners lists views that have not loaded, so sizes can be checked without LoadAd.
        // Matching by format avoids relying on the order of the list.
        for (const AdOverlayBanner& b : AdOverlay::AllBanners()) {
            const Size want = b.format == AdFormat::Banner ? c.banner : c.bigBanner;
            EXPECT_EQ(b.rect.width, want.width) << AdPolicy::FormatName(b.format);
            EXPECT_EQ(b.rect.height, want.height) << AdPolicy::FormatName(b.format);
        }
        // Two per pass: the views of the previous case must have left the overlay when they were
        // destroyed.
        EXPECT_EQ(AdOverlay::AllBanners().size(), 2u);
    }
    // Screen size and scale are static state, so they are put back once the last case has changed
    // them.
    Screen::SetScale(0.0f);
    Screen::SetSize(1920, 1080);
}

// The result is held between 1 and 8: 90 / 96 is about 0.94 and becomes 1, while 5000 / 96 is
// about 52 and becomes 8. Zero, negative and NaN inputs give 1.
TEST_F(FirstNetworkTest, TheDisplaysScaleIsItsDpiOver96) {
    struct Case {
        float dpi;
        float scale;
    };
    // No usable DPI counts as 96; a monitor measured a little under 96 keeps the nominal size.
    const Case cases[] = {{96.0f, 1.0f}, {192.0f, 2.0f}, {144.0f, 1.5f}, {288.0f, 3.0f}, {0.0f, 1.0f},
                          {-1.0f, 1.0f}, {NAN, 1.0f},    {90.0f, 1.0f},  {5000.0f, 8.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Screen::ScaleForDpi(c.dpi), c.scale) << c.dpi;
}

// An app-open ad is not constructed by the caller: Load hands it over through its callback, and
// whoever keeps the shared pointer owns it.
TEST_F(FirstNetworkTest, AppOpenLoadsShowsThreeSecondsAndDismisses) {
    std::shared_ptr<FirstAdNetworkAppOpenAd> held;
    int errors = 0;
    FirstAdNetworkAppOpenAd::Load(firstSdk, "ca-app-pub-3940256099942544/3419835294", ScreenOrientation::LandscapeLeft,
                                  {}, [&](std::shared_ptr<FirstAdNetworkAppOpenAd> ad, const FirstAdNetworkAdError* e) {
                                      // A failed load passes an error and an empty pointer; a
                                      // successful one passes the ad and a null error.
                                      if (e) ++errors;
                                      held = std::move(ad);
                                  });
    EXPECT_FALSE(held);
    Seconds(0.6);
    ASSERT_TRUE(held);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(held->orientation(), ScreenOrientation::LandscapeLeft);
    int presented = 0, dismissed = 0, failed = 0;
    held->OnAdDidPresentFullScreenContent = [&] { ++presented; };
    held->OnAdDidDismissFullScreenContent = [&] {
        ++dismissed;
        // This is the test's only pointer to the ad, so the network must cope with its owner
        // letting go while the dismissed event is still running.
        held.reset(); // the owner drops it from inside its own event
    };
    held->OnAdFailedToPresentFullScreenContent = [&](const FirstAdNetworkAdError&) { ++failed; };
    held->Show();
    Frames(1);
    EXPECT_EQ(presented, 1);
    // One frame plus 2.9 s stays under the three seconds on screen; 0.2 s more passes them.
    Seconds(2.9);
    EXPECT_EQ(dismissed, 0);
    Seconds(0.2);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(held);

    AdPolicy::SetFill(firstNetwork, AdFormat::AppOpen, AdPolicy::kAllTiers, AdAnswer::No());
    FirstAdNetworkAppOpenAd::Load(firstSdk, "ca-app-pub-3940256099942544/3419835294", ScreenOrientation::Portrait, {},
                                  [&](std::shared_ptr<FirstAdNetworkAppOpenAd> ad, const FirstAdNetworkAdError* e) {
                                      if (e) ++errors;
                                      held = std::move(ad);
                                  });
    Seconds(0.6);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(held);
}

// The screen holds one full-screen ad across formats, so an app-open ad is refused while an
// interstitial is up.
TEST_F(FirstNetworkTest, AppOpenFailsToPresentOverAnotherAd) {
    FirstAdNetworkInterstitialAd inter(firstSdk, kTestInterstitial, 0);
    inter.LoadAd({});
    std::shared_ptr<FirstAdNetworkAppOpenAd> held;
    FirstAdNetworkAppOpenAd::Load(firstSdk, "ca-app-pub-3940256099942544/3419835294", ScreenOrientation::Portrait, {},
                                  [&](auto ad, auto*) { held = std::move(ad); });
    Seconds(0.6);
    ASSERT_TRUE(held);
    // The interstitial must be shown first; it is still within its five seconds when the app-open
    // ad asks for the screen two lines of setup later.
    inter.Show();
    int failed = 0, presented = 0;
    held->OnAdFailedToPresentFullScreenContent = [&](const FirstAdNetworkAdError&) { ++failed; };
    held->OnAdDidPresentFullScreenContent = [&] { ++presented; };
    held->Show();
    Frames(2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(presented, 0);
}

// SetAppState takes true for background and false for foreground. Both changes wait for the next
// frame and arrive separately and in order, rather than being merged into the last state.
TEST_F(FirstNetworkTest, AppStateReachesListenersInTheNextFrame) {
    std::vector<FirstAdNetworkAppState> seen;
    int id = firstSdk.AddAppStateListener([&](FirstAdNetworkAppState s) { seen.push_back(s); });
    Application::SetAppState(true);
    Application::SetAppState(false);
    EXPECT_TRUE(seen.empty());
    Frames(1);
    EXPECT_EQ(seen, (std::vector<FirstAdNetworkAppState>{FirstAdNetworkAppState::Background,
                                                         FirstAdNetworkAppState::Foreground}));
    firstSdk.RemoveAppStateListener(id);
    // After removal a further change must not reach the listener, so the count stays at the
    // earlier two.
    Application::SetAppState(true);
    Frames(1);
    EXPECT_EQ(seen.size(), 2u);
}

// The trace is read back from the fixture's records: the calls load and show appear between the
// events they lead to.
TEST_F(FirstNetworkTest, EveryCallAndCallbackIsTraced) {
    FirstAdNetworkInterstitialAd ad(firstSdk, kTestInterstitial, 2);
    ad.LoadAd({});
    Seconds(0.6);
    ad.Show();
    Seconds(5.1);
    EXPECT_EQ(Events("first", "interstitial"),
              (std::vector<std::string>{"load", "loaded", "show", "presented", "closed"}));
    // The records must name the network and tier too; tier 2 is written as SimpleHigh.
    for (auto& r : records) {
        EXPECT_EQ(r["network"], "first");
        EXPECT_EQ(r["tier"], "SimpleHigh");
    }
}

TEST_F(FirstNetworkTest, AnAdWhoseObjectIsDroppedLeavesTheScreen) {
    // E.g. the owning adapter went with an engine reset: taps must not stay blocked.
    auto ad = std::make_unique<FirstAdNetworkInterstitialAd>(firstSdk, kTestInterstitial, 0);
    int closed = 0;
    ad->OnAdClosed = [&] { ++closed; };
    ad->LoadAd({});
    Seconds(0.6);
    ad->Show();
    ASSERT_TRUE(AdOverlay::IsFullScreenShowing());
    // Destroying the ad frees the screen immediately, without waiting for a frame.
    ad.reset();
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
    // Runs past the five seconds at which the ad would have closed, to show that no close event is
    // left scheduled.
    Seconds(6.0);
    EXPECT_EQ(closed, 0);
}

// An exception from a game's handler must not leave the overlay occupied or escape into the frame
// loop or the tap handling. Both ways of closing are tried.
TEST_F(FirstNetworkTest, AClosedHandlerThatThrowsIsLoggedAndTheNextAdShows) {
    LogCapture log;
    FirstAdNetworkInterstitialAd first(firstSdk, kTestInterstitial, 0);
    FirstAdNetworkInterstitialAd second(firstSdk, kTestInterstitial, 0);
    LoadProbe p;
    p.Attach(second);
    first.OnAdClosed = [] { throw std::runtime_error("the handler is gone"); };
    first.LoadAd({});
    // Loaded together with the first ad and shown only after that one has closed, so its success
    // depends on the screen having been released.
    second.LoadAd({});
    Seconds(0.6);
    first.Show();
    EXPECT_NO_THROW(Seconds(5.2)); // closes by the viewer, inside the frame
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
    int errors = 0;
    for (auto& l : log.lines())
        if (l.level == LogLevel::Error && l.text.find("the handler is gone") != std::string::npos) ++errors;
    // The exception's text must reach the log as an error exactly once, neither swallowed nor
    // repeated.
    EXPECT_EQ(errors, 1);

    // And by the close button, from the window's tap.
    second.OnAdClosed = [] { throw std::runtime_error("still gone"); };
    second.Show();
    Frames(2);
    auto shown = AdOverlay::FullScreen();
    ASSERT_TRUE(shown);
    float x = shown->closeButton.x + shown->closeButton.width / 2.0f;
    float y = shown->closeButton.y + shown->closeButton.height / 2.0f;
    // Declared outside because the assignment sits inside the macro. HandleTap must still return
    // true when the handler throws, or the tap would go on to the game.
    bool took = false;
    EXPECT_NO_THROW(took = AdOverlay::HandleTap(x, y));
    EXPECT_TRUE(took);
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
}
