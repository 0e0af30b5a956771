// The window loop's frame cap: which cap applies, and how the pacer spaces frames (on a simulated clock).
#include "platform/app/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

TEST(FramePacer, TheOptionThenTheStoredSettingThenVsyncThenSixty) {
    struct Case {
        const char* what;
        std::optional<int> option, stored;
        bool vsync;
        int refresh;
        int cap;
    };
    const Case cases[] = {
        {"option wins", 30, 90, true, 144, 30},
        {"option 0 uncaps", 0, 90, true, 144, 0},
        {"stored setting", std::nullopt, 90, true, 144, 90},
        {"stored 0 uncaps", std::nullopt, 0, false, 0, 0},
        {"display refresh under vsync", std::nullopt, std::nullopt, true, 144, 144},
        {"no vsync", std::nullopt, std::nullopt, false, 144, 60},
        {"vsync, refresh unknown", std::nullopt, std::nullopt, true, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FramePacer::ChooseCap(c.option, c.stored, c.vsync, c.refresh), c.cap);
    }
}

TEST(FramePacer, CapsParseAsWholeNumbersUpToAThousand) {
    EXPECT_EQ(FramePacer::ParseCap("0"), 0);
    EXPECT_EQ(FramePacer::ParseCap("60"), 60);
    EXPECT_EQ(FramePacer::ParseCap("1000"), 1000);
    for (const char* bad : {"", "-1", "1001", "60fps", "6.5", "x", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FramePacer::ParseCap(bad));
    }
}

namespace {
// A clock that moves only when the test or the pacer's sleep moves it.
struct FakeClock {
    FramePacer::Clock::time_point t{};
    std::vector<FramePacer::Clock::duration> sleeps;
    FramePacer Pacer(int fps) {
        return FramePacer(
            fps, [this] { return t; },
            [this](FramePacer::Clock::time_point until) {
                sleeps.push_back(until - t);
                t = until;
            });
    }
};
} // namespace

TEST(FramePacer, FastFramesAreSpacedToTheCap) {
    FakeClock clock;
    FramePacer pacer = clock.Pacer(50); // 20 ms a frame
    auto start = clock.t;
    for (int i = 0; i < 11; ++i) {
        clock.t += 5ms; // the frame's own work
        pacer.Wait();
    }
    // The first frame starts the count; ten more take ten slots.
    EXPECT_EQ(clock.t - start, 5ms + 10 * 20ms);
    ASSERT_EQ(clock.sleeps.size(), 10u);
    for (auto s : clock.sleeps) EXPECT_EQ(s, 15ms);
}

TEST(FramePacer, ASlowFrameIsNotMadeUpWithABurst) {
    FakeClock clock;
    FramePacer pacer = clock.Pacer(50);
    clock.t += 5ms;
    pacer.Wait();
    clock.t += 70ms; // far over its slot
    pacer.Wait();
    EXPECT_TRUE(clock.sleeps.empty());
    clock.t += 5ms;
    pacer.Wait();
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps[0], 15ms) << "the next frame gets a whole slot again";
}

TEST(FramePacer, UncappedNeverSleeps) {
    FakeClock clock;
    FramePacer pacer = clock.Pacer(0);
    for (int i = 0; i < 5; ++i) {
        clock.t += 1ms;
        pacer.Wait();
    }
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(pacer.maxFps(), 0);
}
