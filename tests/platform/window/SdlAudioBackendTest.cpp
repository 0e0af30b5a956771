// The SDL device backend, on SDL's dummy driver (which opens on machines without sound) and a missing one.
#include "platform/audio/AudioTestSupport.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/window/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace audiotest;

namespace {

// These tests run the backend behind the Mixer and on its own, with SDL_AUDIODRIVER choosing the
// driver. The variable belongs to the whole process, so it is set before a backend starts and
// removed in teardown once the mixer has been reset. With a device open its thread moves playback
// time; without one, Mixer::Advance does.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override { Mixer::Reset(); }
    void TearDown() override {
        Mixer::Reset();
        unsetenv("SDL_AUDIODRIVER");
    }
};

} // namespace

TEST_F(SdlAudioBackendTest, DummyDeviceOpensAndItsClockDrivesPlayback) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture log;
    Mixer::SetBackend(std::make_unique<SdlAudioBackend>());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Mixer::backendName(), "sdl:dummy");
    EXPECT_TRUE(Mixer::deviceClock());
    EXPECT_EQ(Mixer::sampleRate(), 48000);

    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Dc("long", 30.0), true);
    Mixer::Advance(5.0);
    // The device may already have pulled a block or two, so the check is for less than 5.0 and not
    // for zero.
    EXPECT_LT(Mixer::Time(src), 5.0) << "game-time advancing is off while the device runs";
    // The device thread pulls blocks by itself; wait (bounded) until it has.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Mixer::Time(src) == 0.0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(Mixer::Time(src), 0.0);

    Mixer::Shutdown();
    EXPECT_FALSE(Mixer::deviceClock());
    // Sampled after Shutdown, so blocks pulled up to then count; a thread still pulling would have
    // 30 ms to move it.
    const double stopped = Mixer::Time(src);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Mixer::Time(src), stopped) << "no pulls after Shutdown";
}

TEST_F(SdlAudioBackendTest, NoDeviceMeansAWarningAndSilentGameTimePlayback) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    Mixer::SetBackend(std::make_unique<SdlAudioBackend>());
    EXPECT_EQ(Mixer::backendName(), "silent");
    EXPECT_FALSE(Mixer::deviceClock());
    int warnings = 0;
    for (const auto& l : log.lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 2); // why SDL failed, then the fallback
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Dc("c", 0.5), false);
    // With no device clock this call moves the source from 0 to 0.25, where the dummy device
    // ignored it.
    Mixer::Advance(0.25);
    EXPECT_NEAR(Mixer::Time(src), 0.25, 1e-6);
}

TEST_F(SdlAudioBackendTest, StartingTwiceAndStoppingTwiceAreHarmless) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioBackend b;
    ASSERT_TRUE(b.Start());
    // The second Start must report success too, although the device is already running.
    EXPECT_TRUE(b.Start());
    b.Stop();
    b.Stop();
}
