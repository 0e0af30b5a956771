// A small run of the randomised ad sessions in the normal suite: a fixed seed, a handful of sessions, no
// invariant broken (`make soak` runs 2,000 of them).
#include "qa/AdSessionDriver.h"

#include <gtest/gtest.h>

TEST(AdSessionDriverTest, RandomSessionsKeepEveryAdInvariant) {
    AdSessionOptions options;
    options.seed = 20261225;
    options.sessions = 12;
    options.secondsPerSession = 60.0;
    options.assetDir = std::string(HM_TEST_SOURCE_DIR) + "/assets";
    AdSessionFigures f = RunAdSessions(options);
    EXPECT_EQ(f.sessions, 12);
    for (const auto& e : f.examples) ADD_FAILURE() << e;
    EXPECT_EQ(f.violationCount(), 0) << f.ToJson().dump();
    // The run did reach the ads it checks.
    EXPECT_GT(f.shown["interstitial"], 0) << f.ToJson().dump();
    EXPECT_GT(f.rewardedCompleted, 0) << f.ToJson().dump();
    EXPECT_EQ(f.rewardsPaid, f.rewardedCompleted);
}

// Workers of a big run hand their figures over as JSON; the sums must survive the trip.
TEST(AdSessionDriverTest, TheFiguresAddUpAcrossWorkers) {
    AdSessionFigures a, b;
    a.sessions = 2;
    a.shown["rewarded"] = 3;
    a.violations["freeze"] = 1;
    a.examples = {"x"};
    b.sessions = 5;
    b.shown["rewarded"] = 1;
    b.rewardsBy["Level"] = 2;
    a.Add(AdSessionFigures::FromJson(b.ToJson()));
    EXPECT_EQ(a.sessions, 7);
    EXPECT_EQ(a.shown["rewarded"], 4);
    EXPECT_EQ(a.rewardsBy["Level"], 2);
    EXPECT_EQ(a.violationCount(), 1);
}
