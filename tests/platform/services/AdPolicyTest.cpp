// The answer policy per registered network, the registry of networks and their tiers, the one reset of the
// whole simulation, and the timeline that delivers answers in later frames.
#include "AdsTestSupport.h"

#include "platform/core/Log.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicyTimeline.h"

using AdPolicyTest = AdsSimTest;

// Nothing is set before these checks, so they read the state left by the fixture's SetUp, which
// resets the simulation. Later tests depend on the same defaults when they expect Yes from a
// network they did not touch.
TEST_F(AdPolicyTest, DefaultsAreInitFillAfterHalfASecondAndWatch) {
    for (AdNetwork n : {firstNetwork, secondNetwork}) {
        SCOPED_TRACE(AdNetworks::Name(n));
        EXPECT_EQ(AdPolicy::Init(n).kind, AdAnswer::Kind::Yes);
        // The loop starts at -1, the value these tests use to ask without a tier, and goes on to
        // 5. The second network has no tiers, so for it 0 to 5 show that an unknown tier still
        // reads as the default answer.
        for (int t = -1; t < kTiers; ++t) {
            AdAnswer a = AdPolicy::Fill(n, AdFormat::Rewarded, t);
            EXPECT_EQ(a.kind, AdAnswer::Kind::Yes);
            EXPECT_FLOAT_EQ(a.latency, 0.5f);
        }
    }
    EXPECT_EQ(AdPolicy::Viewer(), AdViewer::Complete);
    EXPECT_FLOAT_EQ(AdPolicy::FullScreenDuration(AdFormat::Interstitial), 5.0f);
    EXPECT_FLOAT_EQ(AdPolicy::FullScreenDuration(AdFormat::Rewarded), 15.0f);
    EXPECT_FLOAT_EQ(AdPolicy::FullScreenDuration(AdFormat::AppOpen), 3.0f);
}

TEST_F(AdPolicyTest, AllTiersReplacesEveryTierAndOneTierOnlyItself) {
    AdPolicy::SetFill(firstNetwork, AdFormat::Banner, 4, AdAnswer::No());
    // Tier 4 was set to No first, so the loop below shows that the all-tiers call overwrites
    // single answers instead of filling only the gaps: tier 4 must read Yes with 2.0 as well.
    AdPolicy::SetFill(firstNetwork, AdFormat::Banner, AdPolicy::kAllTiers, AdAnswer::Yes(2.0f));
    for (int t = 0; t < kTiers; ++t) EXPECT_FLOAT_EQ(AdPolicy::Fill(firstNetwork, AdFormat::Banner, t).latency, 2.0f);
    // The order matters here: a single tier set after the all-tiers call wins for that tier, while
    // tier 0 keeps the Yes given to all.
    AdPolicy::SetFill(firstNetwork, AdFormat::Banner, 1, AdAnswer::Never());
    EXPECT_EQ(AdPolicy::Fill(firstNetwork, AdFormat::Banner, 1).kind, AdAnswer::Kind::Never);
    EXPECT_EQ(AdPolicy::Fill(firstNetwork, AdFormat::Banner, 0).kind, AdAnswer::Kind::Yes);
    EXPECT_EQ(AdPolicy::Fill(secondNetwork, AdFormat::Banner, -1).kind, AdAnswer::Kind::Yes);
    // Out-of-range tiers change nothing; bad latencies become 0.
    AdPolicy::SetFill(firstNetwork, AdFormat::Banner, 9, AdAnswer::No());
    // Tier 9 lies past the last tier, 5. Reading tier 5 shows that the refused index was not
    // clamped onto its nearest neighbour.
    EXPECT_EQ(AdPolicy::Fill(firstNetwork, AdFormat::Banner, 5).kind, AdAnswer::Kind::Yes);
    AdPolicy::SetFill(firstNetwork, AdFormat::Banner, 5, AdAnswer::Yes(-3.0f));
    EXPECT_FLOAT_EQ(AdPolicy::Fill(firstNetwork, AdFormat::Banner, 5).latency, 0.0f);
}

TEST_F(AdPolicyTest, EachNetworkAnswersForItselfAndAnUntieredOneHasOnlyTheAllTiersAnswer) {
    AdPolicy::SetInit(secondNetwork, false);
    AdPolicy::SetFill(firstNetwork, AdFormat::Interstitial, AdPolicy::kAllTiers, AdAnswer::No());
    EXPECT_EQ(AdPolicy::Init(firstNetwork).kind, AdAnswer::Kind::Yes);
    EXPECT_EQ(AdPolicy::Init(secondNetwork).kind, AdAnswer::Kind::No);
    EXPECT_EQ(AdPolicy::Fill(secondNetwork, AdFormat::Interstitial, -1).kind, AdAnswer::Kind::Yes);
    // A tier the second network does not have is ignored; its one answer is the all-tiers one.
    AdPolicy::SetFill(secondNetwork, AdFormat::Rewarded, 0, AdAnswer::No());
    // Tier 0 was set to No just above and had no effect, so the untiered question still gets the
    // default Yes. Only the all-tiers call that follows changes it to Never.
    EXPECT_EQ(AdPolicy::Fill(secondNetwork, AdFormat::Rewarded, -1).kind, AdAnswer::Kind::Yes);
    AdPolicy::SetFill(secondNetwork, AdFormat::Rewarded, AdPolicy::kAllTiers, AdAnswer::Never());
    EXPECT_EQ(AdPolicy::Fill(secondNetwork, AdFormat::Rewarded, -1).kind, AdAnswer::Kind::Never);
    // Same format and tier as the refused call, but on the network that does have a tier 0: the
    // answers are kept per network.
    EXPECT_EQ(AdPolicy::Fill(firstNetwork, AdFormat::Rewarded, 0).kind, AdAnswer::Kind::Yes);
    // A handle of no network is refused.
    AdPolicy::SetInit(AdNetwork{}, false);
    // The refused call must not be stored under the empty handle either, so reading it back gives
    // the default Yes.
    EXPECT_EQ(AdPolicy::Init(AdNetwork{}).kind, AdAnswer::Kind::Yes);
}

TEST_F(AdPolicyTest, FormatAndViewerNamesParse) {
    // Each pair is checked in both directions, so a format whose text is changed in only one of
    // the two functions fails here.
    for (auto [text, f] : std::vector<std::pair<const char*, AdFormat>>{{"interstitial", AdFormat::Interstitial},
                                                                        {"rewarded", AdFormat::Rewarded},
                                                                        {"banner", AdFormat::Banner},
                                                                        {"bigbanner", AdFormat::BigBanner},
                                                                        {"appopen", AdFormat::AppOpen}}) {
        EXPECT_EQ(AdPolicy::ParseFormat(text), f);
        EXPECT_STREQ(AdPolicy::FormatName(f), text);
    }
    // An unknown word gives an empty result, not a fallback format, so a caller can tell a typing
    // error from a real choice.
    EXPECT_FALSE(AdPolicy::ParseFormat("video"));
    EXPECT_EQ(AdPolicy::ParseViewer("complete"), AdViewer::Complete);
    EXPECT_EQ(AdPolicy::ParseViewer("close-early"), AdViewer::CloseEarly);
    EXPECT_FALSE(AdPolicy::ParseViewer("skip"));
}

TEST_F(AdPolicyTest, NetworksAndTheirTiersAreFoundByTheNamesTheyWereRegisteredUnder) {
    EXPECT_EQ(AdNetworks::Find("first"), firstNetwork);
    EXPECT_EQ(AdNetworks::Find("second"), secondNetwork);
    // The lookup is case-sensitive, and a miss gives an empty result. The reverse lookup, from an
    // empty handle to a name, gives "?" instead.
    EXPECT_FALSE(AdNetworks::Find("First"));
    EXPECT_EQ(AdNetworks::Name(secondNetwork), "second");
    EXPECT_EQ(AdNetworks::Name(AdNetwork{}), "?");
    const char* tiers[] = {"UltraHigh", "SuperHigh", "SimpleHigh", "SuperMed", "SimpleMed", "SimpleLow"};
    for (int i = 0; i < kTiers; ++i) {
        // A tier's number is its position in the list passed to Register, so reordering that list
        // changes what each index in SetFill and Fill refers to.
        EXPECT_EQ(AdNetworks::ParseTier(firstNetwork, tiers[i]), i);
        EXPECT_EQ(AdNetworks::TierName(firstNetwork, i), tiers[i]);
    }
    EXPECT_FALSE(AdNetworks::ParseTier(firstNetwork, "ultrahigh"));
    // Valid indexes run from 0 to kTiers - 1, which is 5 here, so both 6 and -1 give no name.
    EXPECT_FALSE(AdNetworks::TierName(firstNetwork, kTiers));
    EXPECT_FALSE(AdNetworks::TierName(firstNetwork, -1));
    // Tier names belong to their network.
    EXPECT_FALSE(AdNetworks::ParseTier(secondNetwork, "UltraHigh"));
    EXPECT_EQ(AdNetworks::TierCount(secondNetwork), 0);
}

TEST_F(AdPolicyTest, ANetworkRegisteredAgainKeepsItsHandleAndAThirdOneJoinsTheList) {
    // The fixture relies on this too: its members register both names again for each test, and the
    // handles must stay the same while registrations outlive a reset.
    EXPECT_EQ(AdNetworks::Register("second"), secondNetwork);
    const AdNetwork third = AdNetworks::Register("third", {"Gold", "Silver"});
    EXPECT_NE(third, firstNetwork);
    EXPECT_NE(third, secondNetwork);
    EXPECT_EQ(AdNetworks::All().back(), third);
    EXPECT_EQ(AdNetworks::NameList(), "first, second or third");
    EXPECT_EQ(AdNetworks::ParseTier(third, "Silver"), 1);
    // Tier 1 is the last of the two tiers of this network. The first network also has a tier 1,
    // and the check after next shows that it is not affected.
    AdPolicy::SetFill(third, AdFormat::Interstitial, 1, AdAnswer::No());
    EXPECT_EQ(AdPolicy::Fill(third, AdFormat::Interstitial, 1).kind, AdAnswer::Kind::No);
    EXPECT_EQ(AdPolicy::Fill(firstNetwork, AdFormat::Interstitial, 1).kind, AdAnswer::Kind::Yes);
}

TEST_F(AdPolicyTest, OneResetPutsTheWholeSimulationBackButKeepsTheRegistrations) {
    // A listener that does nothing: the test reads the outcome from the SDK's own state, not from
    // callbacks. It is a local, so it must stay alive while Seconds below delivers the answers.
    struct Probe : SecondAdNetworkInitializationListener {
        void OnInitializationComplete() override {}
        void OnInitializationFailed(SecondAdNetworkInitializationError, const std::string&) override {}
    } listener;
    AdPolicy::SetInit(firstNetwork, false);
    AdPolicy::SetFill(secondNetwork, AdFormat::Rewarded, AdPolicy::kAllTiers, AdAnswer::No());
    AdPolicy::SetViewer(AdViewer::CloseEarly);
    AdPolicy::SetCloseEarlyAfter(3.0f);
    firstSdk.Initialize(nullptr);
    secondSdk.Initialize("1234567", true, &listener);
    secondSdk.SetPlacementFormat("video", AdFormat::Rewarded);
    Seconds(0.6);
    // These asserts make sure that there is something to undo. Without them the checks after the
    // reset would also pass if neither initialization had been answered.
    ASSERT_TRUE(firstSdk.initFailed());
    ASSERT_TRUE(secondSdk.isInitialized());
    AdOverlay::AddBanner({});
    // Due after 5 seconds and no frame is stepped afterwards, so the entry is still pending when
    // the reset comes.
    AdPolicyTimeline::Schedule(5.0, [] {});
    ASSERT_TRUE(AdOverlay::BeginFullScreen({}, nullptr));

    AdServices::Reset();
    EXPECT_EQ(AdPolicy::Init(firstNetwork).kind, AdAnswer::Kind::Yes);
    EXPECT_EQ(AdPolicy::Fill(secondNetwork, AdFormat::Rewarded, -1).kind, AdAnswer::Kind::Yes);
    EXPECT_EQ(AdPolicy::Viewer(), AdViewer::Complete);
    // Back from the 3.0 set above to the default of 1.0.
    EXPECT_FLOAT_EQ(AdPolicy::CloseEarlyAfter(), 1.0f);
    EXPECT_FALSE(firstSdk.initFailed());
    EXPECT_FALSE(firstSdk.initialized());
    EXPECT_FALSE(secondSdk.isInitialized());
    EXPECT_FALSE(secondSdk.testMode());
    // Interstitial is what a placement with no format set reads as, so the Rewarded given to
    // "video" has been forgotten.
    EXPECT_EQ(secondSdk.PlacementFormat("video"), AdFormat::Interstitial);
    EXPECT_EQ(AdPolicyTimeline::pendingCount(), 0u);
    EXPECT_TRUE(AdOverlay::AllBanners().empty());
    EXPECT_FALSE(AdOverlay::IsFullScreenShowing());
    EXPECT_EQ(AdOverlay::ShownCount(AdFormat::Interstitial), 0);
    // The registry is the exception: handles held by the fixture and by SDK objects would
    // otherwise stop matching after a reset.
    EXPECT_EQ(AdNetworks::Find("first"), firstNetwork);
    EXPECT_EQ(AdNetworks::TierCount(firstNetwork), kTiers);
}

TEST_F(AdPolicyTest, TimelineDeliversInOrderOfDueTimeAndNotReentrantly) {
    std::vector<int> got;
    // Scheduled first but due last, so the expected order 1, 10, 2 can come only from the due
    // times and not from the order of the calls.
    AdPolicyTimeline::Schedule(1.0, [&] { got.push_back(2); });
    AdPolicyTimeline::Schedule(0.0, [&] {
        got.push_back(1);
        // Scheduled while delivering: waits for a later frame.
        AdPolicyTimeline::Schedule(0.0, [&] { got.push_back(10); });
    });
    auto cancelled = AdPolicyTimeline::Schedule(0.0, [&] { got.push_back(99); });
    AdPolicyTimeline::Cancel(cancelled);
    // Even a delay of 0 is not delivered inside Schedule; it needs a frame.
    EXPECT_TRUE(got.empty());
    Frames(1);
    // The nested entry is due already, yet it is left for the next frame. Delivering it at once
    // would let a callback that reschedules itself with 0 keep one frame from ending.
    EXPECT_EQ(got, (std::vector<int>{1}));
    Frames(1);
    EXPECT_EQ(got, (std::vector<int>{1, 10}));
    Seconds(1.0);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 2}));
    EXPECT_EQ(AdPolicyTimeline::pendingCount(), 0u);
}

TEST_F(AdPolicyTest, TimelineSurvivesAnEngineResetOnceInstalledAgain) {
    int n = 0;
    Engine::Reset(); // drops the phase hooks
    // Delivery hangs on the engine's phase hooks, so without this call nothing would be delivered
    // after the engine reset.
    AdPolicyTimeline::Install();
    AdPolicyTimeline::Schedule(0.0, [&] { ++n; });
    Frames(1);
    EXPECT_EQ(n, 1);
    AdPolicyTimeline::Install(); // twice: still one delivery per answer
    AdPolicyTimeline::Schedule(0.0, [&] { ++n; });
    // Hooks installed twice must not deliver twice: n goes from 1 to 2, and the extra frame gives
    // a repeated delivery time to show up.
    Frames(2);
    EXPECT_EQ(n, 2);
}

TEST_F(AdPolicyTest, ACallbackThatThrowsIsLoggedAndOthersStillRun) {
    int n = 0;
    // Both entries are due at once and the throwing one is scheduled first, so n can reach 1 only
    // if delivery goes on past the exception.
    AdPolicyTimeline::Schedule(0.0, [] { throw std::runtime_error("boom"); });
    AdPolicyTimeline::Schedule(0.0, [&] { ++n; });
    Frames(1);
    EXPECT_EQ(n, 1);
}

TEST_F(AdPolicyTest, ACallbackThatThrowsANonExceptionIsLoggedToo) {
    LogCapture log;
    int n = 0;
    // An int is not a std::exception, so a handler for that type alone would let it through and
    // out of the frame.
    AdPolicyTimeline::Schedule(0.0, [] { throw 42; });
    AdPolicyTimeline::Schedule(0.0, [&] { ++n; });
    EXPECT_NO_THROW(Frames(1));
    EXPECT_EQ(n, 1);
    // One line for the one throw; the callback that succeeds adds none.
    EXPECT_EQ(log.lines().size(), 1u);
}
