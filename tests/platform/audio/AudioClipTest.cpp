// WAV loading: the encodings we accept, damaged files, and the game's committed clips.
#include "AudioTestSupport.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace audiotest;

// Feeds WAV bytes to AudioClip and checks either the decoded clip or the refusal. WavBytes
// assembles the bytes; ParseWav takes them straight from memory under a given name, while LoadWav
// reads a path and names the clip after the file's stem. Accepted input comes out as interleaved
// floats, and refused input as a null pointer plus a Warning line, which LogCapture collects. The
// GameClips tests then load the WAVs under assets/audio and hold them to limits on format, size,
// loudness, loop seam and ending.
TEST(AudioClipWav, Pcm16MonoKeepsRateLengthAndValues) {
    WavBytes w = WavBytes::Header();
    w.Fmt(1, 1, 22050, 16);
    // The expected floats are these values divided by 32768: 16384 gives 0.5 and -32768 gives
    // exactly -1. 32767 gives about 0.99997, so that check needs a tolerance.
    w.Data16({0, 16384, -32768, 32767, -16384});
    TempDir dir;
    auto clip = AudioClip::LoadWav(dir.Write("Blip.wav", w.Done()));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Blip");
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    // Asserted rather than expected, because the lines below index up to data()[4].
    ASSERT_EQ(clip->samples(), 5);
    EXPECT_FLOAT_EQ(clip->data()[1], 0.5f);
    EXPECT_FLOAT_EQ(clip->data()[2], -1.0f);
    EXPECT_NEAR(clip->data()[3], 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(clip->data()[4], -0.5f);
    EXPECT_NEAR(clip->length(), 5.0 / 22050, 1e-9);
}

TEST(AudioClipWav, Pcm16StereoIsInterleavedFrames) {
    WavBytes w = WavBytes::Header();
    w.Fmt(1, 2, 44100, 16);
    // Six values over two channels make three frames. samples() counts frames, while data() is
    // indexed by single value, so data()[3] is the right side of the second frame: -8192 / 32768 =
    // -0.25.
    w.Data16({16384, -16384, 8192, -8192, 0, 0});
    auto clip = AudioClip::ParseWav("st", w.Done());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_FLOAT_EQ(clip->data()[0], 0.5f);
    EXPECT_FLOAT_EQ(clip->data()[1], -0.5f);
    EXPECT_FLOAT_EQ(clip->data()[3], -0.25f);
}

TEST(AudioClipWav, Float32PlainAndExtensible) {
    // 1.5 lies beyond full scale on purpose: float samples must come through unclamped, since
    // limiting is left to the mixer's output.
    const std::vector<float> values{0.25f, -0.75f, 1.5f};
    WavBytes plain = WavBytes::Header();
    plain.Fmt(3, 1, 48000, 32);
    plain.DataF32(values);
    WavBytes ext = WavBytes::Header();
    // The same samples behind the longer format chunk, where the real encoding sits in the
    // sub-format field instead of the leading tag.
    ext.FmtExtensible(3, 1, 48000, 32);
    ext.DataF32(values);
    for (auto bytes : {plain.Done(), ext.Done()}) {
        auto clip = AudioClip::ParseWav("f", bytes);
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->samples(), 3);
        EXPECT_FLOAT_EQ(clip->data()[0], 0.25f);
        EXPECT_FLOAT_EQ(clip->data()[1], -0.75f);
        EXPECT_FLOAT_EQ(clip->data()[2], 1.5f);
    }
}

TEST(AudioClipWav, SkipsOtherChunksIncludingOddSizedOnes) {
    WavBytes w = WavBytes::Header();
    // A reader that jumps only the declared 3 bytes lands on the pad byte and sees the next tag
    // one byte early, so the format chunk would be missed.
    w.Chunk("LIST", {1, 2, 3}); // odd size: one pad byte follows
    w.Fmt(1, 1, 8000, 16);
    w.Chunk("fact", {0, 0, 0, 0});
    w.Data16({1000, 2000});
    auto clip = AudioClip::ParseWav("c", w.Done());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->samples(), 2);
}

TEST(AudioClipWav, DataSizeBeyondTheFileTakesTheWholeFramesPresent) {
    WavBytes w = WavBytes::Header();
    w.Fmt(1, 2, 8000, 16);
    // Ten bytes are present at 4 bytes per frame, so 10 / 4 gives two frames and the last 2 bytes
    // are dropped. The declared size is the largest a 32-bit field can hold; adding it to an
    // offset in 32 bits would wrap around.
    w.Data16({1, 2, 3, 4, 5}, 0xFFFFFFFFu); // two frames and half of a third
    auto clip = AudioClip::ParseWav("s", w.Done());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 2);
}

TEST(AudioClipWav, NonFiniteFloatSamplesBecomeSilence) {
    WavBytes w = WavBytes::Header();
    w.Fmt(3, 1, 8000, 32);
    w.DataF32({std::nanf(""), INFINITY, 0.5f});
    auto clip = AudioClip::ParseWav("nan", w.Done());
    ASSERT_TRUE(clip);
    // An exact comparison also catches a surviving NaN, because NaN equals nothing. The finite
    // neighbour must stay as it was.
    EXPECT_EQ(clip->data()[0], 0.0f);
    EXPECT_EQ(clip->data()[1], 0.0f);
    EXPECT_EQ(clip->data()[2], 0.5f);
}

// One refused input; `what` labels the failure output through SCOPED_TRACE.
struct BadWav {
    const char* what;
    std::vector<uint8_t> bytes;
};

// Fmt derives byte rate and block align from its arguments, so the cases built with it stay
// consistent in those fields and are refused for the property they name. Cases with a broken
// format chunk write its fields by hand.
std::vector<BadWav> BadWavs() {
    std::vector<BadWav> cases;
    cases.push_back({"empty", {}});
    // At 14 bytes this is longer than the 12-byte RIFF/WAVE header, so length alone does not give
    // it away.
    cases.push_back({"garbage", {0x13, 0x37, 0xde, 0xad, 0xbe, 0xef, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}});
    {
        std::vector<uint8_t> text;
        // The dots fill the RIFF size field. Read as a chunk, the text after WAVE has the tag "
        // but" and the size " the", which is over a billion as a little-endian number and far past
        // the end.
        for (char c : std::string("RIFF....WAVE but then only words, no chunks at all")) text.push_back(c);
        cases.push_back({"riff header then text", text});
    }
    {
        WavBytes w = WavBytes::Header();
        w.Data16({1, 2});
        cases.push_back({"no format chunk", w.Done()});
    }
    {
        WavBytes w = WavBytes::Header();
        w.Fmt(1, 1, 8000, 16);
        cases.push_back({"no data chunk", w.Done()});
    }
    {
        WavBytes w = WavBytes::Header();
        w.Fmt(1, 1, 8000, 8);
        w.Data16({1, 2});
        cases.push_back({"8-bit pcm", w.Done()});
    }
    {
        WavBytes w = WavBytes::Header();
        w.Fmt(1, 1, 8000, 24);
        w.Data16({1, 2, 3});
        cases.push_back({"24-bit pcm", w.Done()});
    }
    {
        WavBytes w = WavBytes::Header();
        w.Fmt(1, 3, 8000, 16);
        w.Data16({1, 2, 3});
        cases.push_back({"three channels", w.Done()});
    }
    {
        WavBytes w = WavBytes::Header();
        // Block align becomes 0 here, so a frame count computed before the channel check would
        // divide by zero.
        w.Fmt(1, 0, 8000, 16);
        w.Data16({1, 2});
        cases.push_back({"zero channels", w.Done()});
    }
    {
        WavBytes w = WavBytes::Header();
        w.Fmt(1, 1, 0, 16);
        w.Data16({1, 2});
        cases.push_back({"zero rate", w.Done()});
    }
    {
        WavBytes w = WavBytes::Header();
        w.Fmt(6, 1, 8000, 8); // a-law
        w.Data16({1, 2});
        cases.push_back({"a-law", w.Done()});
    }
    {
        WavBytes w = WavBytes::Header();
        w.Tag("fmt ");
        // The chunk promises 16 bytes but only the 2-byte format tag follows.
        w.U32(16);
        w.U16(1);
        cases.push_back({"truncated format chunk", w.Done()});
    }
    {
        WavBytes w = WavBytes::Header();
        w.Tag("fmt ");
        w.U32(16);
        w.U16(1);
        w.U16(1);
        w.U32(8000);
        // The byte rate is right for 8000 Hz 16-bit mono (8000 * 2), leaving block align as the
        // one wrong field: 7 instead of 2.
        w.U32(16000);
        w.U16(7); // block align does not match 16-bit mono
        w.U16(16);
        w.Data16({1, 2});
        cases.push_back({"inconsistent block align", w.Done()});
    }
    return cases;
}

TEST(AudioClipWav, DamagedBytesWarnAndGiveNothing) {
    for (const auto& c : BadWavs()) {
        SCOPED_TRACE(c.what);
        // A new capture per case, so the count of one below belongs to this input alone.
        LogCapture log;
        EXPECT_EQ(AudioClip::ParseWav("Bad", c.bytes), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find("Bad"), std::string::npos);
    }
}

TEST(AudioClipWav, GarbageAndMissingFilesWarnAndGiveNothing) {
    TempDir dir;
    std::vector<uint8_t> junk(4096);
    uint32_t x = 12345;
    // A linear congruential generator with a fixed seed gives the same junk on each run. Unsigned
    // arithmetic wraps by definition, and the top byte is taken because the low bits of such a
    // generator repeat quickly.
    for (auto& b : junk) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadWav(dir.Write("Junk.wav", junk)), nullptr);
    EXPECT_EQ(AudioClip::LoadWav(dir.path() / "NotThere.wav"), nullptr);
    EXPECT_EQ(AudioClip::LoadWav(dir.path()), nullptr); // a folder, not a file
    // One capture spans the three loads, so this means one warning for each.
    ASSERT_EQ(log.lines().size(), 3u);
    for (const auto& l : log.lines()) EXPECT_EQ(l.level, LogLevel::Warning);
}

// Every truncation of a good file either loads (a shorter clip) or is refused; none crashes or over-reads
// (the sanitizer build checks the latter).
TEST(AudioClipWav, EveryTruncationIsSafe) {
    WavBytes w = WavBytes::Header();
    w.Chunk("LIST", {9, 9, 9});
    w.Fmt(1, 2, 8000, 16);
    w.Data16({1, 2, 3, 4, 5, 6, 7, 8});
    const auto full = w.Done();
    LogCapture log;
    for (size_t n = 0; n <= full.size(); ++n) {
        // The cut is copied into a vector of its own length, so a read past it leaves the
        // allocation and the sanitizer can see it. A view into `full` would hide such a read.
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        auto clip = AudioClip::ParseWav("cut", cut);
        if (clip) {
            // Eight values in stereo are four frames, the most a cut can hold.
            EXPECT_LE(clip->samples(), 4);
        }
    }
    // Without this, a parser that refused everything would pass the loop.
    EXPECT_TRUE(AudioClip::ParseWav("cut", full));
}

// The clips shipped with the game: all seventeen present, loadable, small, and the music loops seamless.
namespace {
// File stems under assets/audio. AudioClipsTest also expects the folder to hold 17 clips, so a
// change to the set touches both places.
const char* const kGameClips[] = {
    "MainMenuClip",      "GamePlayClipOutside", "GamePlayClipInside", "GenericButtonClick",
    "LockButtonClick",   "LevelFailedClip",     "LevelSuccessClip",   "MouseAttack",
    "MouseGetAttack",    "MouseEating",         "MouseDeath",         "ScorpionAttack",
    "ScorpionGetAttack", "ScorpionDeath",       "CatAttack",          "CatGetAttack",
    "CatDeath"};
// A subset of kGameClips. Names absent from here are treated as effects and must be short and end
// quietly.
const char* const kMusic[] = {"MainMenuClip", "GamePlayClipOutside", "GamePlayClipInside"};

std::filesystem::path AssetAudio() {
    return std::filesystem::path(HM_TEST_SOURCE_DIR) / "assets" / "audio";
}
} // namespace

TEST(GameClips, AllSeventeenLoadAsSmallMono16BitFiles) {
    for (const char* name : kGameClips) {
        SCOPED_TRACE(name);
        const auto path = AssetAudio() / (std::string(name) + ".wav");
        ASSERT_TRUE(std::filesystem::exists(path));
        // For 16-bit mono this allows about 34 s at 22050 Hz or 17 s at 44100 Hz.
        EXPECT_LT(std::filesystem::file_size(path), 1'500'000u);
        std::ifstream in(path, std::ios::binary);
        // 36 bytes reach just past the bit depth when the format chunk comes first: 12 of RIFF
        // header, 8 of chunk header and 16 of fields. A chunk placed before the format would shift
        // offsets 22 and 34.
        char head[36];
        in.read(head, sizeof head);
        EXPECT_EQ(head[22], 1);  // mono
        EXPECT_EQ(head[34], 16); // bits per sample
        auto clip = AudioClip::LoadWav(path);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->frequency() == 22050 || clip->frequency() == 44100);
        EXPECT_GT(clip->length(), 0.03f);
        float peak = 0;
        for (float v : clip->data()) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.3f) << "too quiet to hear";
    }
}

TEST(GameClips, MusicLoopsAreLongAndMeetThemselvesAtTheSeam) {
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::LoadWav(AssetAudio() / (std::string(name) + ".wav"));
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->length(), 10.0f);
        const auto& d = clip->data();
        double meanStep = 0;
        // Neighbouring values are neighbouring samples only because the clips are mono; in stereo
        // this would measure the difference between the sides.
        for (size_t i = 1; i < d.size(); ++i) meanStep += std::abs(d[i] - d[i - 1]);
        meanStep /= static_cast<double>(d.size() - 1);
        // The jump from the last sample back to the first is no bigger than an ordinary step inside the loop.
        EXPECT_LT(std::abs(d.back() - d.front()), 3.0 * meanStep);
    }
}

TEST(GameClips, EffectsAreShortAndEndInSilence) {
    for (const char* name : kGameClips) {
        // The std::string makes std::find compare text. Two const char* would be compared by
        // address.
        if (std::find(std::begin(kMusic), std::end(kMusic), std::string(name)) != std::end(kMusic)) continue;
        SCOPED_TRACE(name);
        auto clip = AudioClip::LoadWav(AssetAudio() / (std::string(name) + ".wav"));
        ASSERT_TRUE(clip);
        EXPECT_LT(clip->length(), 4.0f);
        EXPECT_LT(std::abs(clip->data().back()), 0.01f) << "would click when it stops";
    }
}
