// The simulated second network: initialisation with a game id, placements loaded and shown with listeners,
// show completion states by viewer, used-up placements, and listeners that are gone.
#include "AdsTestSupport.h"

#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/SecondAdNetwork.h"

#include <memory>
#include <optional>

namespace {

// One object takes the callbacks of all three interfaces and only records them, so a test can
// check that a report came, how often, and for which placement. Clicks are dropped. The SDK is
// handed a bare pointer to it, and each report lands in the counter or list of its kind.
struct Listener : SecondAdNetworkInitializationListener, SecondAdNetworkLoadListener, SecondAdNetworkShowListener {
    int initOk = 0, initFailed = 0;
    std::optional<SecondAdNetworkInitializationError> initError;
    std::vector<std::string> loaded, loadFailed, showFailed, started;
    std::vector<std::pair<std::string, SecondAdNetworkShowCompletionState>> completed;
    void OnInitializationComplete() override { ++initOk; }
    void OnInitializationFailed(SecondAdNetworkInitializationError e, const std::string&) override {
        ++initFailed;
        initError = e;
    }
    void OnAdLoaded(const std::string& id) override { loaded.push_back(id); }
    void OnAdFailedToLoad(const std::string& id, SecondAdNetworkLoadError, const std::string&) override {
        loadFailed.push_back(id);
    }
    void OnShowFailure(const std::string& id, SecondAdNetworkShowError, const std::string&) override {
        showFailed.push_back(id);
    }
    void OnShowStart(const std::string& id) override { started.push_back(id); }
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string& id, SecondAdNetworkShowCompletionState s) override {
        completed.emplace_back(id, s);
    }
};

} // namespace

class SecondNetworkTest : public AdsSimTest {
protected:
    // Initialises with a game id and lets 0.6 s pass for the answer. The count must be exactly 1,
    // so pass a listener that has not been through a successful initialisation. A failed ASSERT
    // returns from this helper only; the calling test carries on.
    void InitOk(Listener& l) {
        secondSdk.Initialize("1234567", true, &l);
        Seconds(0.6);
        ASSERT_EQ(l.initOk, 1);
    }
};

TEST_F(SecondNetworkTest, InitialisationByPolicyAndGameId) {
    struct Case {
        std::string gameId;
        AdAnswer answer;
        int ok, failed;
    };
    // Yes gives one success and No one failure, while Never gives neither, so both counts stay 0
    // even after the full second. An empty id fails although the policy answers Yes.
    for (Case c : {Case{"1234567", AdAnswer::Yes(), 1, 0}, Case{"1234567", AdAnswer::No(), 0, 1},
                   Case{"1234567", AdAnswer::Never(), 0, 0}, Case{"", AdAnswer::Yes(), 0, 1}}) {
        SCOPED_TRACE(::testing::Message()
                     << "game id '" << c.gameId << "', init answer " << static_cast<int>(c.answer.kind));
        // Each round starts from freshly installed services; otherwise the success of the first
        // case could still show in isInitialized() when the No case expects false. The policy is
        // set before Initialize, which it is to decide.
        AdServices::Reset();
        AdServices::Install();
        AdPolicy::SetInit(secondNetwork, c.answer);
        Listener l;
        secondSdk.Initialize(c.gameId, true, &l);
        EXPECT_EQ(l.initOk + l.initFailed, 0) << "never inside the call";
        Seconds(1.0);
        EXPECT_EQ(l.initOk, c.ok) << c.gameId;
        EXPECT_EQ(l.initFailed, c.failed) << c.gameId;
        EXPECT_EQ(secondSdk.isInitialized(), c.ok == 1);
    }
}

TEST_F(SecondNetworkTest, LoadBeforeInitialisationFailsAfterItFills) {
    // The same listener serves both loads. As the loaded list must hold the id exactly once at the
    // end, the early load has to fail for good and not fill later, when initialisation is done.
    Listener l;
    secondSdk.Load("Interstitial_Android", &l);
    Frames(1);
    EXPECT_EQ(l.loadFailed, (std::vector<std::string>{"Interstitial_Android"}));
    InitOk(l);
    secondSdk.Load("Interstitial_Android", &l);
    Seconds(0.6);
    EXPECT_EQ(l.loaded, (std::vector<std::string>{"Interstitial_Android"}));
    EXPECT_TRUE(secondSdk.IsLoaded("Interstitial_Android"));
}

TEST_F(SecondNetworkTest, ShowCompletesByViewerAndUsesThePlacementUp) {
    struct Case {
        AdViewer viewer;
        std::string placement;
        // Seconds from the show to its completion report, for this viewer and placement.
        double duration;
        SecondAdNetworkShowCompletionState state;
    };
    for (Case c :
         {Case{AdViewer::Complete, "Rewarded_Android", 15.0, SecondAdNetworkShowCompletionState::Completed},
          Case{AdViewer::CloseEarly, "Rewarded_Android", 1.0, SecondAdNetworkShowCompletionState::Skipped},
          Case{AdViewer::Complete, "Interstitial_Android", 5.0, SecondAdNetworkShowCompletionState::Completed}}) {
        AdServices::Reset();
        AdServices::Install();
        AdPolicy::SetViewer(c.viewer);
        Listener l;
        InitOk(l);
        secondSdk.Load(c.placement, &l);
        Seconds(0.6);
        secondSdk.Show(c.placement, &l);
        ASSERT_TRUE(AdOverlay::IsFullScreenShowing());
        EXPECT_EQ(AdOverlay::FullScreen()->network, secondNetwork);
        EXPECT_TRUE(AdOverlay::FullScreen()->test);
        // The placement is used up when the show begins, not when it completes.
        EXPECT_FALSE(secondSdk.IsLoaded(c.placement));
        Frames(1);
        EXPECT_EQ(l.started.size(), 1u);
        // The two waits bracket the duration: for 15.0 nothing may be complete after 14.9 s, and
        // the report must be there by about 15.1 s. For the early close at 1.0 the same steps
        // check 0.9 s and 1.1 s.
        Seconds(c.duration - 0.1);
        EXPECT_TRUE(l.completed.empty());
        Seconds(0.2);
        ASSERT_EQ(l.completed.size(), 1u);
        EXPECT_EQ(l.completed[0].first, c.placement);
        EXPECT_EQ(l.completed[0].second, c.state);

        // Shown again without a new load: this must add a failure and leave the single completion
        // as it was.
        secondSdk.Show(c.placement, &l);
        Frames(1);
        EXPECT_EQ(l.showFailed.size(), 1u) << "a used placement must load again";
        EXPECT_EQ(l.completed.size(), 1u);
    }
}

TEST_F(SecondNetworkTest, PlacementFormatFromTheDashboard) {
    EXPECT_EQ(secondSdk.PlacementFormat("Rewarded_Android"), AdFormat::Rewarded);
    EXPECT_EQ(secondSdk.PlacementFormat("Interstitial_Android"), AdFormat::Interstitial);
    // The two ids above have a format without any set-up here; this one gets its format from the
    // call.
    secondSdk.SetPlacementFormat("video", AdFormat::Rewarded);
    EXPECT_EQ(secondSdk.PlacementFormat("video"), AdFormat::Rewarded);
}

TEST_F(SecondNetworkTest, ADestroyedListenerIsNotCalled) {
    auto l = std::make_unique<Listener>();
    secondSdk.Initialize("1234567", false, l.get());
    secondSdk.Load("Interstitial_Android", l.get());
    // Neither call has had a frame to report in, so both still have a report to make when the
    // listener goes. Initialisation must finish all the same.
    l.reset();
    Seconds(1.0); // would be a use after free under the sanitizer
    EXPECT_TRUE(secondSdk.isInitialized());
}

TEST_F(SecondNetworkTest, CallsAndReportsAreTraced) {
    Listener l;
    InitOk(l);
    secondSdk.Load("Rewarded_Android", &l);
    Seconds(0.6);
    secondSdk.Show("Rewarded_Android", &l);
    // Just past the 15 s that a rewarded show takes, so that show-complete is in the trace checked
    // next.
    Seconds(15.1);
    EXPECT_EQ(Events("second", ""), (std::vector<std::string>{"initialize", "initialized", "load", "loaded", "show",
                                                              "show-start", "show-complete"}));
    for (auto& r : records) EXPECT_TRUE(r["tier"].is_null());
}
