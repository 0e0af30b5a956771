// The test support library's own rules: seconds to fixed-step frames, and parameterised case names.
#include "CoreTestSupport.h"

#include "platform/core/Time.h"
#include "support/CaseName.h"
#include "support/FrameStep.h"

TEST(TestSupport, SecondsTakeTheFewestFramesThatCoverThem) {
    struct Case {
        double seconds;
        float step;
        int frames;
    };
    // A part of a frame counts as a whole one: 0.06 s at 60 fps is 3.6 frames and gives 4, and
    // 1.001 s is 60.06 and gives 61. Whole multiples such as 7/60 must not gain a frame from float
    // rounding in the step. Zero and negative times give 0.
    const Case cases[] = {
        {1.0, 1.0f / 60.0f, 60},        {0.5, 1.0f / 60.0f, 30},  {7.0 / 60.0, 1.0f / 60.0f, 7},
        {0.06, 1.0f / 60.0f, 4},        {0.001, 1.0f / 60.0f, 1}, {61.0 / 60.0, 1.0f / 60.0f, 61},
        {100.0, 1.0f / 60.0f, 6000},    {2.1, 1.0f / 60.0f, 126}, {1.0, 1.0f / 30.0f, 30},
        {1.0, 1.0f / 144.0f, 144},      {0.0, 1.0f / 60.0f, 0},   {-1.0, 1.0f / 60.0f, 0},
        {1.0 + 1e-3, 1.0f / 60.0f, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s at " << 1.0f / c.step << " fps");
        EXPECT_EQ(hm_test::FramesFor(c.seconds, c.step), c.frames);
    }
}

TEST_F(EngineTest, FramesAndSecondsStepTheEngineAtTheirStep) {
    int after = 0;
    hm_test::Frames(3, 1.0f / 30.0f, [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 1.0f / 30.0f);
        ++after;
    });
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_EQ(after, 3);
    // Three steps of 1/30 s make 0.1 s.
    EXPECT_NEAR(Time::unscaledTime(), 0.1, 1e-6);
    hm_test::Seconds(0.5);
    // Seconds uses a 1/60 s step here, so half a second adds 30 frames to the 3 already counted.
    EXPECT_EQ(Time::frameCount(), 33);
}

// A run of other characters becomes one underscore, none is left at either end, and a name with
// nothing left becomes "Case". For numbers the decimal point turns into an underscore and a minus
// sign into the word Minus, so -0.25 gives Minus0_25.
TEST(TestSupport, CaseNamesKeepOnlyLettersDigitsAndSingleUnderscores) {
    EXPECT_EQ(hm_test::CaseName("wait 1e300"), "wait_1e300");
    EXPECT_EQ(hm_test::CaseName("  no \"levels\" array!"), "no_levels_array");
    EXPECT_EQ(hm_test::CaseName("TruncatedHeader"), "TruncatedHeader");
    EXPECT_EQ(hm_test::CaseName(""), "Case");
    EXPECT_EQ(hm_test::CaseName("--"), "Case");
    EXPECT_EQ(hm_test::NumberName(15.01), "15_01");
    EXPECT_EQ(hm_test::NumberName(-0.25), "Minus0_25");
    EXPECT_EQ(hm_test::NumberName(3.0), "3");
    EXPECT_EQ(hm_test::NumberName(0.0001), "0_0001");
}
