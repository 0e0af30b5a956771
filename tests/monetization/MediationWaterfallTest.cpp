// Interstitial and rewarded mediation: the priority waterfall over the six tiers, the second network and a
// third network's slot, readiness of the networks, the removed-ads guard, the rewarded switch and the test ids.
#include "MonetizationTestSupport.h"

#include "monetization/AdSources.h"
#include "monetization/ServerIntegrationManager.h"
#include "platform/services/ads/SecondAdNetwork.h"

#include <algorithm>

using WaterfallTest = MonetizationTest;

// With no fill changed, all six tiers are loaded after BootReady; the first one in the list is
// shown and the walk ends there.
TEST_F(WaterfallTest, StandardOrderShowsTheHighestReadyTier) {
    BootReady();
    manager().ShowInterstitial(true);
    EXPECT_EQ(OnScreen(), "first/UltraHigh");
    EXPECT_EQ(Count("show"), 1);
}

TEST_F(WaterfallTest, SimpleHighShowsWhileTheTwoAboveStartFreshLoads) {
    // Tiers 0 and 1 are UltraHigh and SuperHigh, so the first ready tier in the standard order is
    // number 2, SimpleHigh.
    for (int t : {0, 1}) AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Interstitial, t, AdAnswer::No());
    BootReady();
    ASSERT_FALSE(manager().UltraHigh->InterstitialLoaded);
    ASSERT_TRUE(manager().SimpleHigh->InterstitialLoaded);
    // Drops the loads made at start, so the counts below cover this one request.
    records.clear();
    manager().ShowInterstitial(true);
    EXPECT_EQ(OnScreen(), "first/SimpleHigh");
    EXPECT_EQ(Count("load", "first", "interstitial", "UltraHigh"), 1);
    EXPECT_EQ(Count("load", "first", "interstitial", "SuperHigh"), 1);
    EXPECT_EQ(Count("load", "first", "interstitial"), 2) << "tiers below the shown one are not asked";
}

TEST_F(WaterfallTest, SecondNetworkOnlyWhenNoTierIsReady) {
    // With every tier refused, the walk passes all six and starts a new load at each before it
    // reaches the second network's slot.
    AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
    BootReady();
    ASSERT_TRUE(manager().UnityAdsInitialized);
    records.clear();
    manager().ShowInterstitial(true);
    EXPECT_EQ(OnScreen(), "second");
    EXPECT_EQ(Count("load", "first", "interstitial"), 6) << "every tier was asked first";
}

TEST_F(WaterfallTest, AllSlotsSecondNetworkWithFailedInitialisationNeverShows) {
    AdPolicy::SetInit(MediationNetworks::Second(), false);
    // 0 is the second network's number in these lists, so all seven places point at a network
    // whose initialisation fails.
    mdata.PI1 = mdata.PI2 = mdata.PI3 = mdata.PI4 = mdata.PI5 = mdata.PI6 = mdata.PI7 = 0;
    BootReady();
    EXPECT_FALSE(manager().UnityAdsInitialized);
    records.clear();
    // Several requests a second apart, so an ad that turned up late would be noticed as well.
    for (int i = 0; i < 3; ++i) {
        manager().ShowInterstitial(true);
        Seconds(1.0);
    }
    EXPECT_EQ(OnScreen(), "");
    EXPECT_EQ(Count("show"), 0);
    EXPECT_EQ(Count("load"), 0) << "no tier is in the list, so none is asked";
}

TEST_F(WaterfallTest, SlotsOutsideTheRangeAreSkippedAndRepeatsAskTwice) {
    AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Interstitial, 0, AdAnswer::No());
    // The walk skips 7, which has no slot here, and -1. It then asks UltraHigh twice, because 1
    // stands in two places, and each time starts a load. Slot 4 is tier 3, SuperMed, which is
    // ready and shown, so PI6 and PI7 are not reached.
    mdata.PI1 = 7;
    mdata.PI2 = -1;
    mdata.PI3 = 1;
    mdata.PI4 = 1;
    mdata.PI5 = 4;
    BootReady();
    records.clear();
    manager().ShowInterstitial(true);
    EXPECT_EQ(OnScreen(), "first/SuperMed");
    EXPECT_EQ(Count("load", "first", "interstitial", "UltraHigh"), 2);
}

TEST_F(WaterfallTest, NothingBeforeTheNetworksAreReady) {
    // Boot runs a single frame, so both networks are still initialising when the requests come.
    Boot();
    records.clear();
    manager().ShowInterstitial(true);
    manager().ShowRewarded();
    EXPECT_EQ(OnScreen(), "");
    EXPECT_EQ(Count("load"), 0);
    EXPECT_EQ(Count("show"), 0);
}

TEST_F(WaterfallTest, SwitchOffOrRemovedAdsStopInterstitialsButNotRewarded) {
    BootReady();
    manager().ShowInterstitial(false);
    EXPECT_EQ(OnScreen(), "");
    // The first request was stopped by its own argument; from here on the removed-ads flag stops
    // one that asks for an ad.
    gdata.RemoveAds = true;
    manager().ShowInterstitial(true);
    EXPECT_EQ(OnScreen(), "");
    manager().ShowRewarded();
    EXPECT_EQ(OnScreen(), "first/UltraHigh");
    // Just over the 15 seconds a rewarded video lasts, so it has closed and paid.
    Seconds(15.2);
    EXPECT_EQ(rewards(), 1) << "a removed-ads player still earns the reward";
}

TEST_F(WaterfallTest, RemovedAdsFromTheStartLoadNoInterstitialsAndNoAppOpen) {
    // Set before the boot, so it already applies to the loads made at start; the records are not
    // cleared, because those loads are what is counted.
    gdata.RemoveAds = true;
    BootReady();
    EXPECT_EQ(Count("load", "", "interstitial"), 0);
    EXPECT_EQ(Count("load", "", "appopen"), 0);
    EXPECT_EQ(Count("create", "", "banner"), 0) << "the banner routine ends at once";
    // Rewarded videos still load as usual: one per tier on the first network and one on the
    // second.
    EXPECT_EQ(Count("load", "first", "rewarded"), 6);
    EXPECT_EQ(Count("load", "second", "rewarded"), 1);
}

TEST_F(WaterfallTest, RewardedSwitchOffShowsNothingAndPaysNothing) {
    mdata.RewardedVideo = false;
    BootReady();
    manager().ShowRewarded();
    EXPECT_EQ(OnScreen(), "");
    // Longer than a rewarded video runs, so a reward paid without a visible ad would show up too.
    Seconds(20.0);
    EXPECT_EQ(rewards(), 0);
}

TEST_F(WaterfallTest, RewardedUsesItsOwnList) {
    // Puts the second network at the head of the rewarded list. It is shown although the first
    // network's tiers are loaded, so the list decides the order and not the network.
    mdata.PR1 = 0;
    BootReady();
    manager().ShowRewarded();
    EXPECT_EQ(OnScreen(), "second");
}

TEST_F(WaterfallTest, TestModeGivesEveryTierTheSameTestUnits) {
    for (bool testing : {true, false}) {
        Relaunch();
        // The switch is set before the boot because the adapters get their ids when the scene
        // starts. No ad is needed here, so Boot is enough.
        mdata.isTesting = testing;
        Boot();
        auto& m = manager();
        // Listed from the most to the least preferred, so the position in the array must equal
        // each adapter's MyNumber.
        AdmobMonetization* tiers[] = {m.UltraHigh.get(), m.SuperHigh.get(), m.SimpleHigh.get(),
                                      m.SuperMed.get(),  m.SimpleMed.get(), m.SimpleLow.get()};
        for (int i = 0; i < 6; ++i) {
            ASSERT_NE(tiers[i], nullptr);
            EXPECT_EQ(tiers[i]->MyNumber, i);
            EXPECT_EQ(tiers[i]->BannerWidth, 320);
            EXPECT_EQ(tiers[i]->BigBannerHeight, 250);
            if (testing) {
                EXPECT_EQ(tiers[i]->InterstitialAdID, "ca-app-pub-3940256099942544/1033173712");
                EXPECT_EQ(tiers[i]->RewardedAdID, "ca-app-pub-3940256099942544/5224354917");
                EXPECT_EQ(tiers[i]->BannerAdId, "ca-app-pub-3940256099942544/6300978111");
                EXPECT_EQ(tiers[i]->BigBannerAdId, "ca-app-pub-3940256099942544/6300978111");
            } else {
                EXPECT_FALSE(FirstAdNetwork::IsTestAdUnit(tiers[i]->InterstitialAdID));
            }
        }
        if (!testing) {
            // Samples from both ends of the tier list show that each adapter receives the ids of
            // its own tier; the last check makes sure that two tiers do not share a rewarded id.
            EXPECT_EQ(m.UltraHigh->InterstitialAdID, m.AdmobUltraHighInt);
            EXPECT_EQ(m.SimpleLow->BigBannerAdId, m.AdmobSimpleLowBB);
            EXPECT_NE(m.SuperHigh->RewardedAdID, m.SuperMed->RewardedAdID);
        }
        EXPECT_EQ(m.AppOpen->AppOpenAdId, testing ? m.AppOpenTestID : m.AdmobAppOpen);
        // The app-open adapter gets just its own id, so its interstitial id stays empty.
        EXPECT_TRUE(m.AppOpen->InterstitialAdID.empty());
        EXPECT_EQ(SecondAdNetwork(MediationNetworks::Second()).testMode(), testing);
    }
}

TEST_F(WaterfallTest, ANetworkThatNeverAnswersLeavesTheGamePlayable) {
    // Never means that no answer comes at all, neither success nor failure, so both networks stay
    // not ready however long the test waits.
    AdPolicy::SetInit(MediationNetworks::First(), AdAnswer::Never());
    AdPolicy::SetInit(MediationNetworks::Second(), AdAnswer::Never());
    BootReady();
    manager().ShowInterstitial(true);
    manager().ShowRewarded();
    manager().ShowBanner(true);
    Seconds(30.0);
    EXPECT_EQ(OnScreen(), "");
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
    EXPECT_TRUE(AdOverlay::VisibleBanners().empty());
    EXPECT_EQ(rewards(), 0);
}

// The shown tier's reload never answers: later requests go on down the list instead of stopping at it, for
// interstitials and for rewarded videos (which then still pay).
TEST_F(WaterfallTest, AShownTierWhoseReloadNeverAnswersIsPassedOver) {
    struct Case {
        const char* format;
        AdFormat fill;
        bool rewarded;
        float duration;
    };
    for (Case c : {Case{"interstitial", AdFormat::Interstitial, false, 5.0f},
                   Case{"rewarded", AdFormat::Rewarded, true, 15.0f}}) {
        SCOPED_TRACE(c.format);
        Relaunch();
        // The fixture's record outlives Relaunch, so it is reset by hand; rewards() reads
        // LevelCompleted from it, and the count below is a total.
        gdata = GameData{};
        BootReady();
        // Set after BootReady, so tier 0 still has its first ad and only the reload after the show
        // goes unanswered.
        AdPolicy::SetFill(MediationNetworks::First(), c.fill, 0, AdAnswer::Never());
        for (const char* expected : {"first/UltraHigh", "first/SuperHigh", "first/SimpleHigh"}) {
            c.rewarded ? manager().ShowRewarded() : manager().ShowInterstitial(true);
            EXPECT_EQ(OnScreen(), expected);
            // The tier shown next is loaded already; its reload after the show will never answer either.
            const int next = std::string(expected) == "first/UltraHigh" ? 1 : 2;
            AdPolicy::SetFill(MediationNetworks::First(), c.fill, next, AdAnswer::Never());
            // Slightly longer than the ad, so it has closed before the next request.
            Seconds(c.duration + 0.2);
            EXPECT_EQ(OnScreen(), "");
        }
        // Each of the three videos pays once; interstitials pay nothing.
        EXPECT_EQ(rewards(), c.rewarded ? 3 : 0);
    }
}

namespace {

// A third network's adapter: ready as the test says, counting what the mediation asks of it.
class FakeAdapter : public AdsManager {
public:
    bool interstitialReady = false;
    bool rewardedReady = false;
    // Names of the calls in the order they came, so a test can compare the whole sequence as well
    // as count one name.
    std::vector<std::string> calls;

    void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
    bool IsInterstitialLoaded() override {
        // The question itself is recorded, which lets a test tell an adapter that was asked and
        // had no ad from one that was not asked.
        calls.push_back("IsInterstitialLoaded");
        return interstitialReady;
    }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void LoadRewarded() override { calls.push_back("LoadRewarded"); }
    bool IsRewardedLoaded() override {
        calls.push_back("IsRewardedLoaded");
        return rewardedReady;
    }
    void ShowRewarded() override { calls.push_back("ShowRewarded"); }
    void AssignBannerPosition(int32_t) override { calls.push_back("AssignBannerPosition"); }
    // Methods with an empty body leave no entry, so a check that calls is empty says nothing about
    // them.
    void LoadBanner() override {}
    void ShowBanner() override { calls.push_back("ShowBanner"); }
    void HideBanner() override {}
    void AssignBigBannerPosition(int32_t) override { calls.push_back("AssignBigBannerPosition"); }
    void LoadBigBanner() override {}
    void ShowBigBanner() override {}
    void HideBigBanner() override {}
    void AssignAppOpenOrientation(ScreenOrientation) override {}
    void LoadAppOpen() override {}
    void ShowAppOpen() override {}

    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// Lies past the numbers already taken, 0 for the second network and 1 to 6 for the tiers, so the
// new slot replaces none of them.
constexpr int32_t kThirdPriority = 7;
// The network's number, separate from its priority; the load steps use it to pick the slots that
// belong to them.
constexpr int32_t kThirdNetwork = 2;

} // namespace

// A third network's slot takes the place its priority number has in the list: before, between or after the
// first network's tiers, and only once its network is ready and its adapter has an ad.
TEST_F(WaterfallTest, AThirdNetworkSlotTakesItsPlaceInTheWaterfallByItsPriorityNumber) {
    struct Case {
        const char* name;
        int32_t pi1, pi2;
        bool tiersFill, started, ready;
        const char* onScreen; // the first network's ad shown, or "" (the third network's shows nowhere)
        // How often the adapter must be told to show, how often it is asked whether it has an ad,
        // and how many loads the first network's tiers must start.
        int thirdShows, thirdAsks, firstLoads;
    };
    // In "tier first, not ready", slot 1 has no ad and reloads, then the third network is asked
    // once and shows. In "third not started" the flag is tested before the adapter, so it is not
    // asked at all; in "third has no ad" it is asked once and the walk goes on to UltraHigh.
    const Case cases[] = {
        {"third first", kThirdPriority, 1, true, true, true, "", 1, 1, 0},
        {"tier first, ready", 1, kThirdPriority, true, true, true, "first/UltraHigh", 0, 0, 0},
        {"tier first, not ready", 1, kThirdPriority, false, true, true, "", 1, 1, 1},
        {"third not started", kThirdPriority, 1, true, false, true, "first/UltraHigh", 0, 0, 0},
        {"third has no ad", kThirdPriority, 1, true, true, false, "first/UltraHigh", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        mdata = MonetizationData{};
        mdata.PI1 = c.pi1;
        mdata.PI2 = c.pi2;
        if (!c.tiersFill)
            AdPolicy::SetFill(MediationNetworks::First(), AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
        // Declared outside the manager and passed by address, so it has to live until the reset at
        // the end of the round.
        FakeAdapter third;
        third.interstitialReady = c.ready;
        const bool started = c.started;
        BootReady();
        // Added after the boot, so the adapter has no part in the loads made at start.
        manager().AddSlot({kThirdPriority, kThirdNetwork, &third, &started});
        records.clear();
        manager().ShowInterstitial(true);
        EXPECT_EQ(OnScreen(), c.onScreen);
        EXPECT_EQ(third.Count("ShowInterstitial"), c.thirdShows);
        EXPECT_EQ(third.Count("IsInterstitialLoaded"), c.thirdAsks);
        EXPECT_EQ(Count("load", "first", "interstitial"), c.firstLoads) << "tiers asked and not ready reload";
        Engine::Reset(); // the manager goes before the adapter and the flag it points at
    }
}

TEST_F(WaterfallTest, AThirdNetworkSlotServesRewardedVideosAndLoadsOnlyWithItsOwnNetwork) {
    FakeAdapter third;
    third.rewardedReady = true;
    const bool started = true;
    mdata.PR1 = kThirdPriority;
    BootReady();
    manager().AddSlot({kThirdPriority, kThirdNetwork, &third, &started});
    // Steps for the other two networks come first, so the adapter's list must still be empty after
    // them.
    manager().LoadInterstitialMediation(AdSources::kFirstNetwork, true);
    manager().LoadRewardedVideoMediation(AdSources::kSecondNetwork, true);
    EXPECT_TRUE(third.calls.empty()) << "another network's load step leaves it alone";
    manager().LoadInterstitialMediation(kThirdNetwork, true);
    manager().LoadRewardedVideoMediation(kThirdNetwork, true);
    // Each step for its own network causes exactly one load, without asking first whether an ad is
    // there.
    EXPECT_EQ(third.calls, (std::vector<std::string>{"LoadInterstitial", "LoadRewarded"}));
    manager().ShowBanner(true);
    EXPECT_EQ(third.Count("ShowBanner"), 0) << "banners stay the first network's tiers";
    records.clear();
    manager().ShowRewarded();
    // The fake draws nothing and writes no trace, so its own list is the proof of the show, while
    // the screen and the ad records stay empty.
    EXPECT_EQ(third.Count("ShowRewarded"), 1);
    EXPECT_EQ(OnScreen(), "");
    EXPECT_EQ(Count("show"), 0);
    // The slot points at the two locals above, so the manager must be gone before they leave
    // scope.
    Engine::Reset();
}

// The remote configuration and the waterfall share one table of sources: the number the reader gives a name is
// the slot that shows that very source.
TEST_F(WaterfallTest, EverySourceNameOfTheRemoteDocumentShowsThatSource) {
    // Goes through the table itself, so a source added to it is tested without a change here.
    for (const AdSource& source : AdSources::All()) {
        SCOPED_TRACE(source.name);
        Relaunch();
        mdata = MonetizationData{};
        mdata.PI1 = ServerIntegrationManager::PrioritySetFromServer(source.name, -1);
        // The other six places are skipped, so a wrong number in PI1 cannot be hidden by a later
        // slot that happens to show an ad.
        mdata.PI2 = mdata.PI3 = mdata.PI4 = mdata.PI5 = mdata.PI6 = mdata.PI7 = -1;
        BootReady();
        manager().ShowInterstitial(true);
        // For the first network the source's name must also be the tier's name, because OnScreen
        // builds its answer from the tier name.
        EXPECT_EQ(OnScreen(), source.network == AdSources::kSecondNetwork ? std::string("second")
                                                                          : std::string("first/") + source.name);
    }
}
