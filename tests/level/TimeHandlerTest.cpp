// The level timer: its text, the one continue and the second time-out.
#include "LevelTestSupport.h"
#include "support/CaseName.h"

using namespace level_test;

namespace {
struct FormatCase {
    float seconds;
    const char* text;
};
// The table pins down that the text cuts fractions off and does not round them: 89.98 is 1 minute
// and 29.98 seconds and shows "01:29". Negative time shows as zero, and minutes run past the hour
// without wrapping, so 6000.5 gives "100:00".
class TimeText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TimeText, WholeMinutesAndSecondsWithTwoDigits) {
    EXPECT_EQ(TimeHandler::Format(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeText,
                         ::testing::Values(FormatCase{89.98f, "01:29"}, FormatCase{247.5f, "04:07"},
                                           FormatCase{60.99f, "01:00"}, FormatCase{60.0f, "01:00"},
                                           FormatCase{59.999f, "00:59"}, FormatCase{0.4f, "00:00"},
                                           FormatCase{0.0f, "00:00"}, FormatCase{-3.0f, "00:00"},
                                           FormatCase{3600.0f, "60:00"}, FormatCase{6000.5f, "100:00"}),
                         [](const auto& tp) { return "Seconds" + hm_test::NumberName(tp.param.seconds); });

class TimerTest : public LevelRigTest {
protected:
    // The instance stays null until play begins, so call this only after the opening cut has
    // ended.
    static TimeHandler& Timer() { return *TimeHandler::instance; }
    static std::string Shown() { return Ui().TimeText->text; }
};

TEST_F(TimerTest, StartsWhenPlayBeginsWithTheLevelsTime) {
    Config().levels[2].time = 90.0f;
    Config().levels[2].startCut = 3.0f;
    Play(2);
    Seconds(2.0);
    EXPECT_EQ(TimeHandler::instance.get(), nullptr) << "the timer object sleeps until play begins";
    // Together with the 2 s above this is one frame more than the 3 s cut.
    Seconds(1.0 + 1.0 / 60.0);
    ASSERT_TRUE(TimeHandler::instance);
    Frames(1);
    EXPECT_EQ(Shown(), "01:29");
}

TEST_F(TimerTest, CountsDownInScaledTime) {
    Config().levels[0].time = 90.0f;
    Play(0);
    // 60.5 s are left here and 59.5 s a second later. The half seconds keep both checks clear of
    // the point where the text changes.
    Seconds(29.5);
    EXPECT_EQ(Shown(), "01:00");
    Seconds(1.0);
    EXPECT_EQ(Shown(), "00:59");
    Ui().PauseBtn();
    // From 59.5 the text would change below 59.0, so the pause may cost the timer at most half a
    // second.
    Seconds(30.0);
    EXPECT_EQ(Shown(), "00:59") << "paused time stands practically still";
}

TEST_F(TimerTest, OneContinueThenTheSecondTimeOutFails) {
    Config().levels[1].time = 2.0f;
    Play(1);
    Seconds(2.1);
    EXPECT_EQ(Shown(), "00:00");
    EXPECT_TRUE(Ui().WatchVideoPanel->activeSelf());
    EXPECT_FALSE(Timer().check);
    EXPECT_EQ(Timer().live, 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), GameManager::PausedTimeScale);

    Ui().OnWatchVideoSuccessful();
    Frames(1);
    // The reward leaves 40 s, and one frame later 39.98 is cut to 39.
    EXPECT_EQ(Shown(), "00:39");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // With the frame above this comes to about 39.92 s, just short of the second time-out; the
    // next 0.2 s cross it.
    Seconds(39.9);
    EXPECT_FALSE(Ui().LevelFailed->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(Ui().LevelFailed->activeSelf());
    EXPECT_FALSE(Ui().WatchVideoPanel->activeSelf()) << "no second offer";
    EXPECT_EQ(Ui().counterlose, 1);
}

TEST_F(TimerTest, ZeroTimeOffersTheContinueInTheFirstFrame) {
    for (float limit : {0.0f, -5.0f}) {
        Config().levels[3].time = limit;
        Play(3);
        EXPECT_TRUE(Ui().WatchVideoPanel->activeSelf()) << limit;
        EXPECT_EQ(Shown(), "00:00");
    }
}

TEST_F(TimerTest, StopsWhenTheClosingSequenceStarts) {
    Config().levels[5].time = 30.0f;
    Config().levels[5].endCut = 10.0f;
    Play(5);
    // Five seconds are left when the closing starts. A timer still running would open the offer
    // within the next 9 s, which themselves stay inside the 10 s closing.
    Seconds(25.0);
    Handler().StartEndCutCam();
    std::string at = Shown();
    Seconds(9.0);
    EXPECT_EQ(Shown(), at);
    EXPECT_FALSE(Ui().WatchVideoPanel->activeSelf());
}
} // namespace
