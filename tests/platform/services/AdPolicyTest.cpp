// The answer policy and its script names, and the timeline that delivers answers in later frames.
#include "AdsTestSupport.h"

#include "platform/core/Log.h"
#include "platform/services/ads/AdPolicyTimeline.h"

using AdPolicyTest = AdsSimTest;

// The fixture's SetUp resets the simulation, so these are the values a test gets when it sets no
// policy of its own.
TEST_F(AdPolicyTest, DefaultsAreInitFillAfterHalfASecondAndWatch) {
    for (AdNetwork n : {AdNetwork::First, AdNetwork::Second}) {
        SCOPED_TRACE(AdPolicy::NetworkName(n));
        EXPECT_EQ(AdPolicy::Init(n).kind, AdAnswer::Kind::Yes);
        // Starts at -1 to ask for a fill without a certain tier as well as for the tiers 0 to
        // kTierCount - 1.
        for (int t = -1; t < AdPolicy::kTierCount; ++t) {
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
    AdPolicy::SetFill(AdNetwork::First, AdFormat::Banner, 4, AdAnswer::No());
    // Set after the No for tier 4, which must not survive: the later call for all tiers replaces
    // it.
    AdPolicy::SetFill(AdNetwork::First, AdFormat::Banner, AdPolicy::kAllTiers, AdAnswer::Yes(2.0f));
    for (int t = 0; t < AdPolicy::kTierCount; ++t)
        EXPECT_FLOAT_EQ(AdPolicy::Fill(AdNetwork::First, AdFormat::Banner, t).latency, 2.0f);
    AdPolicy::SetFill(AdNetwork::First, AdFormat::Banner, 1, AdAnswer::Never());
    // Only tier 1 of this network and format changes. Tier 0 keeps its Yes, and the second network
    // was never touched.
    EXPECT_EQ(AdPolicy::Fill(AdNetwork::First, AdFormat::Banner, 1).kind, AdAnswer::Kind::Never);
    EXPECT_EQ(AdPolicy::Fill(AdNetwork::First, AdFormat::Banner, 0).kind, AdAnswer::Kind::Yes);
    EXPECT_EQ(AdPolicy::Fill(AdNetwork::Second, AdFormat::Banner, -1).kind, AdAnswer::Kind::Yes);
    // Out-of-range tiers change nothing; bad latencies become 0.
    AdPolicy::SetFill(AdNetwork::First, AdFormat::Banner, 9, AdAnswer::No());
    // Tier 5 is the last one. If 9 were clamped to the range instead of ignored, its answer would
    // now be No.
    EXPECT_EQ(AdPolicy::Fill(AdNetwork::First, AdFormat::Banner, 5).kind, AdAnswer::Kind::Yes);
    // A latency of -3 is stored as 0, so an answer is never due in the past, and the answer itself
    // still counts.
    AdPolicy::SetFill(AdNetwork::First, AdFormat::Banner, 5, AdAnswer::Yes(-3.0f));
    EXPECT_FLOAT_EQ(AdPolicy::Fill(AdNetwork::First, AdFormat::Banner, 5).latency, 0.0f);
}

TEST_F(AdPolicyTest, ScriptNamesParse) {
    EXPECT_EQ(AdPolicy::ParseNetwork("first"), AdNetwork::First);
    EXPECT_EQ(AdPolicy::ParseNetwork("second"), AdNetwork::Second);
    // Names are matched with their case, so "First" gives no value; the same holds for the tier
    // names further down.
    EXPECT_FALSE(AdPolicy::ParseNetwork("First"));
    for (auto [text, f] : std::vector<std::pair<const char*, AdFormat>>{{"interstitial", AdFormat::Interstitial},
                                                                        {"rewarded", AdFormat::Rewarded},
                                                                        {"banner", AdFormat::Banner},
                                                                        {"bigbanner", AdFormat::BigBanner},
                                                                        {"appopen", AdFormat::AppOpen}}) {
        EXPECT_EQ(AdPolicy::ParseFormat(text), f);
        // Going back from value to name must give the same text, which keeps the two directions in
        // step when a format is added.
        EXPECT_STREQ(AdPolicy::FormatName(f), text);
    }
    EXPECT_FALSE(AdPolicy::ParseFormat("video"));
    const char* tiers[] = {"UltraHigh", "SuperHigh", "SimpleHigh", "SuperMed", "SimpleMed", "SimpleLow"};
    // A tier's index is its place in this list, with UltraHigh at 0 and SimpleLow at 5.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(AdPolicy::ParseTier(tiers[i]), i);
        EXPECT_STREQ(AdPolicy::TierName(i), tiers[i]);
    }
    EXPECT_FALSE(AdPolicy::ParseTier("ultrahigh"));
    // One past the last tier gives a null pointer, so callers must check the name before they use
    // it as text.
    EXPECT_EQ(AdPolicy::TierName(6), nullptr);
    EXPECT_EQ(AdPolicy::ParseViewer("complete"), AdViewer::Complete);
    EXPECT_EQ(AdPolicy::ParseViewer("close-early"), AdViewer::CloseEarly);
    EXPECT_FALSE(AdPolicy::ParseViewer("skip"));
}

TEST_F(AdPolicyTest, TimelineDeliversInOrderOfDueTimeAndNotReentrantly) {
    std::vector<int> got;
    // Scheduled first but due last, so the order of the calls cannot pass for the order of the due
    // times.
    AdPolicyTimeline::Schedule(1.0, [&] { got.push_back(2); });
    AdPolicyTimeline::Schedule(0.0, [&] {
        got.push_back(1);
        // Scheduled while delivering: waits for a later frame.
        AdPolicyTimeline::Schedule(0.0, [&] { got.push_back(10); });
    });
    auto cancelled = AdPolicyTimeline::Schedule(0.0, [&] { got.push_back(99); });
    AdPolicyTimeline::Cancel(cancelled);
    // Schedule never calls back at once, even with a delay of 0; the answer comes with a later
    // frame.
    EXPECT_TRUE(got.empty());
    Frames(1);
    // The first frame delivers 1 only: 99 was cancelled, 10 was added during this delivery, and 2
    // is not due for a second.
    EXPECT_EQ(got, (std::vector<int>{1}));
    Frames(1);
    EXPECT_EQ(got, (std::vector<int>{1, 10}));
    Seconds(1.0);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 2}));
    // Nothing is left waiting, the cancelled answer included.
    EXPECT_EQ(AdPolicyTimeline::pendingCount(), 0u);
}

TEST_F(AdPolicyTest, TimelineSurvivesAnEngineResetOnceInstalledAgain) {
    int n = 0;
    // Without the Install that follows, no frame would reach the timeline and n would stay 0.
    Engine::ResetForTests(); // drops the phase hooks
    AdPolicyTimeline::Install();
    AdPolicyTimeline::Schedule(0.0, [&] { ++n; });
    Frames(1);
    EXPECT_EQ(n, 1);
    AdPolicyTimeline::Install(); // twice: still one delivery per answer
    AdPolicyTimeline::Schedule(0.0, [&] { ++n; });
    // Two frames are stepped so that a second delivery would show even if it came a frame late: n
    // would then be 3.
    Frames(2);
    EXPECT_EQ(n, 2);
}

TEST_F(AdPolicyTest, ACallbackThatThrowsIsLoggedAndOthersStillRun) {
    int n = 0;
    // The throwing callback is scheduled first and is due at the same time, so n reaches 1 only if
    // delivery goes on past the exception.
    AdPolicyTimeline::Schedule(0.0, [] { throw std::runtime_error("boom"); });
    AdPolicyTimeline::Schedule(0.0, [&] { ++n; });
    Frames(1);
    EXPECT_EQ(n, 1);
}

TEST_F(AdPolicyTest, ACallbackThatThrowsANonExceptionIsLoggedToo) {
    LogCapture log;
    int n = 0;
    // An int is not a std::exception, so a handler for that type alone would let it through; it
    // takes a catch-all to stop it.
    AdPolicyTimeline::Schedule(0.0, [] { throw 42; });
    AdPolicyTimeline::Schedule(0.0, [&] { ++n; });
    EXPECT_NO_THROW(Frames(1));
    EXPECT_EQ(n, 1);
    // Exactly one line: the failure is reported once, and the callback that works logs nothing.
    EXPECT_EQ(log.lines().size(), 1u);
}
