// The mixer on the silent backend: voices, one-shots, looping, pausing, levels and the backend seam.
#include "AudioTestSupport.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

// Drives the static Mixer directly by source id, without engine objects. A test creates a source,
// starts a main voice with Play or adds one-shots, and moves time with Advance or by pulling
// samples with Render; both carry playback forward on the silent backend. FakeDevice replaces that
// backend in the last tests to show who owns the clock. Sources, voices and backend outlast a
// single test, so the fixture resets the mixer on both sides.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { Mixer::Reset(); }
    void TearDown() override { Mixer::Reset(); }
};

// Stands in for a device: reports a clock and whether it was started and stopped.
class FakeDevice : public AudioBackend {
public:
    // The counters live in the test because the mixer owns the backend and may destroy it before
    // they are read.
    FakeDevice(bool startOk, int* starts, int* stops) : ok_(startOk), starts_(starts), stops_(stops) {}
    bool Start() override {
        ++*starts_;
        return ok_;
    }
    void Stop() override { ++*stops_; }
    // Tells the mixer that playback moves with rendered frames, which turns Advance into a no-op.
    bool drivesClock() const override { return true; }
    int sampleRate() const override { return 44100; }
    std::string name() const override { return "fake"; }

private:
    bool ok_;
    // Not owned. The tests get rid of the device before these integers go out of scope, since Stop
    // writes through the pointer.
    int* starts_;
    int* stops_;
};

} // namespace

TEST_F(MixerTest, TwoOverlappingOneShotsBothSound) {
    const auto src = Mixer::CreateSource();
    Mixer::PlayOneShot(src, Sine("a", 440, 1.0), 1.0f);
    const auto firstAlone = Left(Render(2400));
    Mixer::PlayOneShot(src, Sine("b", 1250, 1.0), 1.0f);
    // 0.1 s holds 44 cycles of the first tone and 125 of the second, so each is measured cleanly.
    // Two sines of 0.5 never add past 1.0, so clipping does not disturb the levels.
    const auto both = Left(Render(4800));

    EXPECT_NEAR(ToneLevel(firstAlone, 440), 0.5, 0.05);
    EXPECT_LT(ToneLevel(firstAlone, 1250), 0.02);
    // The second did not cut the first: each is there at its own full level.
    EXPECT_NEAR(ToneLevel(both, 440), 0.5, 0.05);
    EXPECT_NEAR(ToneLevel(both, 1250), 0.5, 0.05);
    EXPECT_EQ(Mixer::OneShotCount(src), 2);
    EXPECT_FALSE(Mixer::IsPlaying(src)) << "one-shots are not the main voice";
}

TEST_F(MixerTest, OneShotsMixOverTheMainVoiceWithoutReplacingIt) {
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Sine("music", 300, 2.0), true);
    Mixer::PlayOneShot(src, Sine("fx", 2000, 0.1), 0.5f);
    // 4800 frames are exactly the effect's 0.1 s, so it ends with this block and the count below
    // is 0.
    const auto block = Left(Render(4800));
    EXPECT_GT(ToneLevel(block, 300), 0.4);
    EXPECT_GT(ToneLevel(block, 2000), 0.01);
    EXPECT_TRUE(Mixer::IsPlaying(src));
    EXPECT_EQ(Mixer::OneShotCount(src), 0) << "the 0.1 s effect has ended";
}

TEST_F(MixerTest, ClipsAtOtherRatesKeepTheirPitch) {
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Sine("low-rate", 1000, 1.0, 22050), false);
    const auto block = Left(Render(9600));
    EXPECT_NEAR(ToneLevel(block, 1000), 0.5, 0.05);
    // Playing the 22050 Hz samples one for one at 48000 Hz would raise the tone to about 2177 Hz;
    // this checks that nothing is there.
    EXPECT_LT(ToneLevel(block, 1000.0 * 48000 / 22050), 0.02);
    EXPECT_NEAR(Mixer::Time(src), 0.2, 1e-3);
}

TEST_F(MixerTest, StereoClipsKeepTheirSides) {
    std::vector<float> d;
    for (int i = 0; i < 4800; ++i) {
        d.push_back(0.5f);
        d.push_back(-0.25f);
    }
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, std::make_shared<AudioClip>("st", 48000, 2, d), false);
    const auto out = Render(100);
    // Indexes 20 and 21 are the left and right of frame 10. The exact levels also show that no
    // gain or panning is applied.
    EXPECT_FLOAT_EQ(out[20], 0.5f);
    EXPECT_FLOAT_EQ(out[21], -0.25f);
}

TEST_F(MixerTest, LoopingMainVoiceKeepsPlayingPastItsLength) {
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Dc("loop", 0.25), true);
    for (int i = 0; i < 66; ++i) Mixer::Advance(1.0 / 60); // 1.1 s: more than four times the clip
    EXPECT_TRUE(Mixer::IsPlaying(src));
    // 1.1 s is four passes of 0.25 s plus 0.1 s, so the remainder is kept at each wrap and not
    // reset to 0.
    EXPECT_NEAR(Mixer::Time(src), 0.1, 1e-6);
    EXPECT_GT(Energy(Render(480)), 0.0);
    // Rendering across the seam goes on too.
    EXPECT_GT(Energy(Render(48000)), 0.25 * 0.25 * 47000);
}

TEST_F(MixerTest, NonLoopingMainVoiceEndsAfterItsLength) {
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Dc("once", 0.49), false);
    int frames = 0;
    // The limit of 600 keeps the test from hanging if the voice never ends.
    while (Mixer::IsPlaying(src) && frames < 600) {
        Mixer::Advance(1.0 / 60);
        ++frames;
    }
    // 29 frames are 0.483 s, still inside the 0.49 s clip; the 30th passes the end.
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(Energy(Render(480)), 0.0);
    // Rendering ends it as well.
    Mixer::Play(src, Dc("once", 0.01), false);
    // 480 frames are exactly 0.01 s, so the clip is used up by this one block.
    Render(480);
    EXPECT_FALSE(Mixer::IsPlaying(src));
    EXPECT_EQ(Mixer::VoiceCount(), 0);
}

TEST_F(MixerTest, LoopCanBeSwitchedWhilePlaying) {
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Dc("c", 0.1), true);
    // Two wraps and a half leave the voice at 0.05 s. With looping off, 0.05 s remains, and the
    // next 0.1 s uses it up.
    Mixer::Advance(0.25);
    EXPECT_TRUE(Mixer::IsPlaying(src));
    Mixer::SetLoop(src, false);
    Mixer::Advance(0.1);
    EXPECT_FALSE(Mixer::IsPlaying(src));
}

TEST_F(MixerTest, PlayRestartsFromTheStart) {
    const auto src = Mixer::CreateSource();
    const auto clip = Dc("c", 1.0);
    Mixer::Play(src, clip, false);
    Mixer::Advance(0.6);
    EXPECT_NEAR(Mixer::Time(src), 0.6, 1e-6);
    Mixer::Play(src, clip, false);
    EXPECT_EQ(Mixer::Time(src), 0.0);
}

TEST_F(MixerTest, PauseHoldsThePositionAndUnPauseResumes) {
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Dc("c", 1.0), false);
    Mixer::PlayOneShot(src, Dc("fx", 0.5), 1.0f);
    Mixer::Advance(0.3);
    Mixer::Pause(src);
    EXPECT_FALSE(Mixer::IsPlaying(src));
    EXPECT_TRUE(Mixer::IsPaused(src));
    // Long enough to end both voices if a pause did not hold them.
    Mixer::Advance(5.0);
    EXPECT_EQ(Energy(Render(480)), 0.0) << "paused voices are silent";
    EXPECT_NEAR(Mixer::Time(src), 0.3, 1e-6);
    EXPECT_EQ(Mixer::OneShotCount(src), 1) << "the paused one-shot waits too";
    Mixer::UnPause(src);
    EXPECT_TRUE(Mixer::IsPlaying(src));
    EXPECT_GT(Energy(Render(480)), 0.0);
    // The voice stood at 0.3 s and the render above added 0.01 s, so 0.7 s more takes it just past
    // its 1 s end.
    Mixer::Advance(0.7);
    EXPECT_FALSE(Mixer::IsPlaying(src));
}

TEST_F(MixerTest, StopEndsTheMainVoiceAndTheOneShots) {
    const auto src = Mixer::CreateSource();
    const auto other = Mixer::CreateSource();
    Mixer::Play(src, Dc("c", 1.0), true);
    Mixer::PlayOneShot(src, Dc("fx", 1.0), 1.0f);
    Mixer::PlayOneShot(other, Dc("fx", 1.0), 1.0f);
    Mixer::Stop(src);
    EXPECT_FALSE(Mixer::IsPlaying(src));
    EXPECT_EQ(Mixer::OneShotCount(src), 0);
    EXPECT_EQ(Mixer::OneShotCount(other), 1) << "other sources are not touched";
    // Only the other source's one-shot is left: 480 left samples of 0.25 squared add up to 30.
    EXPECT_NEAR(Energy(Left(Render(480))), 480 * 0.25 * 0.25, 1e-3);
}

// `expected` is the clip's level of 0.25 times volume times scale, after clamping, or 0 when
// muted.
struct LevelCase {
    float volume;
    bool mute;
    float scale;
    float expected;
};

TEST_F(MixerTest, VolumeMuteAndOneShotScaleSetTheLevel) {
    // The last three rows go out of range: volume 7 counts as 1, while volume -3 and scale -1
    // count as 0, so a negative factor never inverts the sound.
    const LevelCase cases[] = {{1.0f, false, 1.0f, 0.25f},   {0.5f, false, 1.0f, 0.125f}, {1.0f, false, 0.5f, 0.125f},
                               {0.5f, false, 0.5f, 0.0625f}, {1.0f, true, 1.0f, 0.0f},    {7.0f, false, 1.0f, 0.25f},
                               {-3.0f, false, 1.0f, 0.0f},   {1.0f, false, -1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " mute " << c.mute << " scale " << c.scale);
        // Without a reset, the one-shots of earlier rows would still sound and add to the sample.
        Mixer::Reset();
        const auto src = Mixer::CreateSource();
        Mixer::SetVolume(src, c.volume);
        Mixer::SetMute(src, c.mute);
        Mixer::PlayOneShot(src, Dc("fx", 1.0), c.scale);
        EXPECT_NEAR(Render(10)[4], c.expected, 1e-6);
    }
}

TEST_F(MixerTest, VolumeAppliesAtOnceToVoicesAlreadySounding) {
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Dc("c", 1.0), false);
    EXPECT_NEAR(Render(10)[0], 0.25f, 1e-6);
    Mixer::SetVolume(src, 0.2f);
    // The voice started at full volume, so 0.25 * 0.2 = 0.05 shows that volume is applied while
    // mixing and not fixed at Play.
    EXPECT_NEAR(Render(10)[0], 0.05f, 1e-6);
    Mixer::SetMute(src, true);
    EXPECT_EQ(Render(10)[0], 0.0f);
    EXPECT_TRUE(Mixer::IsPlaying(src)) << "muted still plays";
}

TEST_F(MixerTest, LoudSumsAreClippedToFullScale) {
    const auto src = Mixer::CreateSource();
    // Eight times 0.9 is 7.2, well beyond full scale, so the output must be exactly 1.
    for (int i = 0; i < 8; ++i) Mixer::PlayOneShot(src, Dc("fx", 1.0, 0.9f), 1.0f);
    const auto out = Render(10);
    for (float v : out) EXPECT_EQ(v, 1.0f);
}

TEST_F(MixerTest, OneShotsPerSourceAreCappedDroppingTheOldest) {
    const auto src = Mixer::CreateSource();
    // No time passes and the clips last 10 s, so the count can be held down only by the cap.
    for (int i = 0; i < Mixer::kMaxOneShotsPerSource + 5; ++i) Mixer::PlayOneShot(src, Dc("fx", 10.0), 1.0f);
    EXPECT_EQ(Mixer::OneShotCount(src), Mixer::kMaxOneShotsPerSource);
}

TEST_F(MixerTest, NullAndEmptyClipsPlayNothing) {
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, nullptr, true);
    Mixer::PlayOneShot(src, nullptr, 1.0f);
    // Looping makes this the harder case: an empty clip has no length to wrap around.
    Mixer::Play(src, std::make_shared<AudioClip>("empty", 48000, 1, std::vector<float>{}), true);
    Mixer::PlayOneShot(src, std::make_shared<AudioClip>("empty", 48000, 1, std::vector<float>{}), 1.0f);
    EXPECT_FALSE(Mixer::IsPlaying(src));
    EXPECT_EQ(Mixer::VoiceCount(), 0);
    Mixer::Advance(1.0);
    EXPECT_EQ(Energy(Render(100)), 0.0);
}

TEST_F(MixerTest, DestroyedSourcesFallSilentAndUnknownIdsAreIgnored) {
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Dc("c", 1.0), true);
    Mixer::DestroySource(src);
    EXPECT_EQ(Energy(Render(100)), 0.0);
    EXPECT_FALSE(Mixer::IsPlaying(src));
    // The id was valid once, whereas the next two calls use ids that this test never received from
    // CreateSource. None of them may leave a voice behind.
    Mixer::Play(src, Dc("c", 1.0), true);
    Mixer::PlayOneShot(12345, Dc("c", 1.0), 1.0f);
    Mixer::SetVolume(0, 1.0f);
    EXPECT_EQ(Mixer::VoiceCount(), 0);
}

TEST_F(MixerTest, ADeviceClockMakesAdvanceANoOp) {
    int starts = 0, stops = 0;
    Mixer::SetBackend(std::make_unique<FakeDevice>(true, &starts, &stops));
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(Mixer::deviceClock());
    EXPECT_EQ(Mixer::sampleRate(), 44100);
    EXPECT_EQ(Mixer::backendName(), "fake");
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Dc("c", 0.5), false);
    Mixer::Advance(10.0);
    EXPECT_TRUE(Mixer::IsPlaying(src)) << "only the device moves playback";
    // One second at the device's 44100 Hz, twice the clip's length.
    Render(44100);
    EXPECT_FALSE(Mixer::IsPlaying(src));
    // Called while the counters are still in scope, because it stops the device.
    Mixer::Shutdown();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(Mixer::deviceClock());
}

TEST_F(MixerTest, ABackendThatCannotStartFallsBackToSilenceWithAWarning) {
    int starts = 0, stops = 0;
    LogCapture log;
    // The device reports failure from Start, so the mixer drops it and goes on with its silent
    // backend.
    Mixer::SetBackend(std::make_unique<FakeDevice>(false, &starts, &stops));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Mixer::backendName(), "silent");
    EXPECT_FALSE(Mixer::deviceClock());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    // And the silent backend keeps game time.
    const auto src = Mixer::CreateSource();
    Mixer::Play(src, Dc("c", 0.5), false);
    // Advance has an effect again because the silent backend does not drive the clock: 0.6 s ends
    // the 0.5 s clip.
    Mixer::Advance(0.6);
    EXPECT_FALSE(Mixer::IsPlaying(src));
}

TEST_F(MixerTest, ReplacingABackendStopsTheOldOne) {
    int starts = 0, stops = 0;
    Mixer::SetBackend(std::make_unique<FakeDevice>(true, &starts, &stops));
    // A null backend selects the silent one, and the running device must be stopped on the way.
    Mixer::SetBackend(nullptr);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(Mixer::backendName(), "silent");
}
