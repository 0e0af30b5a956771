// The clip registry: a folder of WAVs reachable by name.
#include "AudioTestSupport.h"

#include "platform/audio/AudioClips.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "support/EngineReset.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace {

// Checks the AudioClips registry, which serves the WAVs of one folder by file stem. A test writes
// small 16-bit mono files into a TempDir, points the registry there with SetFolder and asks for
// names; Get and Has work without a LoadAll call first. The registry is static and shared by the
// whole process, so the fixture clears it and resets the engine around each test.
std::vector<uint8_t> Wav16(uint32_t rate, std::vector<int16_t> s) {
    WavBytes w = WavBytes::Header();
    w.Fmt(1, 1, rate, 16);
    w.Data16(s);
    return w.Done();
}

class AudioClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        AudioClips::Clear();
    }
    void TearDown() override {
        AudioClips::Clear();
        hm_test::ResetEngineState();
    }
};

} // namespace

TEST_F(AudioClipsTest, LoadsEveryWavOfTheFolderByStem) {
    TempDir dir;
    dir.Write("MouseEating.wav", Wav16(22050, {100, 200, 300}));
    // The upper-case extension must be accepted too, and the text file below must not show up in
    // Names().
    dir.Write("CatDeath.WAV", Wav16(44100, {1, 2}));
    dir.Write("notes.txt", {'h', 'i'});
    AudioClips::SetFolder(dir.path());

    auto eat = AudioClips::Get("MouseEating");
    ASSERT_TRUE(eat);
    EXPECT_EQ(eat->frequency(), 22050);
    EXPECT_EQ(eat->samples(), 3);
    ASSERT_TRUE(AudioClips::Get("CatDeath"));
    // The files were written in the other order, so this also fixes that names come back sorted.
    EXPECT_EQ(AudioClips::Names(), (std::vector<std::string>{"CatDeath", "MouseEating"}));
    // Shared, not reloaded.
    EXPECT_EQ(AudioClips::Get("MouseEating").get(), eat.get());
}

TEST_F(AudioClipsTest, UnknownNamesAndBadFilesWarnWithoutStoppingTheRest) {
    TempDir dir;
    dir.Write("Good.wav", Wav16(22050, {5, 6}));
    dir.Write("Broken.wav", {'n', 'o', 'p', 'e'});
    AudioClips::SetFolder(dir.path());
    // Capture starts after SetFolder and before the first lookup. The count of three below
    // therefore relies on the folder being read at that lookup, where the broken file gives its
    // warning.
    LogCapture log;
    EXPECT_TRUE(AudioClips::Get("Good"));
    EXPECT_EQ(AudioClips::Get("Broken"), nullptr);
    EXPECT_EQ(AudioClips::Get("Missing"), nullptr);
    int warnings = 0;
    for (const auto& l : log.lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 3); // the broken file once, then the two names asked for
    EXPECT_FALSE(AudioClips::Has("Missing"));
    EXPECT_EQ(log.lines().size(), 3u) << "Has() asks quietly";
}

TEST_F(AudioClipsTest, MissingFolderIsAWarningAndAnEmptyRegistry) {
    TempDir dir;
    AudioClips::SetFolder(dir.path() / "nope");
    LogCapture log;
    // The return value is the number of clips loaded by this call.
    EXPECT_EQ(AudioClips::LoadAll(), 0);
    EXPECT_TRUE(AudioClips::Names().empty());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
}

TEST_F(AudioClipsTest, ChangingTheFolderForgetsOldClips) {
    TempDir a, b;
    a.Write("One.wav", Wav16(8000, {1}));
    b.Write("Two.wav", Wav16(8000, {2}));
    AudioClips::SetFolder(a.path());
    // This lookup makes the registry read the first folder, so there is something to forget when
    // the folder changes.
    EXPECT_TRUE(AudioClips::Has("One"));
    AudioClips::SetFolder(b.path());
    EXPECT_FALSE(AudioClips::Has("One"));
    EXPECT_TRUE(AudioClips::Has("Two"));
}

TEST_F(AudioClipsTest, DefaultFolderIsAudioUnderTheAssetPath) {
    TempDir dir;
    // Write() only opens a file and creates no folders, so the subfolder has to exist first.
    std::filesystem::create_directories(dir.path() / "audio");
    dir.Write("audio/Click.wav", Wav16(8000, {3}));
    // SetFolder is not called here. The test depends on the fixture having dropped a folder set by
    // an earlier test.
    Application::SetAssetPath(dir.path().string());
    EXPECT_EQ(AudioClips::folder(), dir.path() / "audio");
    EXPECT_TRUE(AudioClips::Get("Click"));
}

TEST_F(AudioClipsTest, ClipsAddedInMemoryWinOverFiles) {
    TempDir dir;
    dir.Write("Tone.wav", Wav16(8000, {1, 2, 3}));
    AudioClips::SetFolder(dir.path());
    // Dc clips default to 48000 Hz and the file has 8000 Hz, so the frequency tells which of the
    // two was returned.
    AudioClips::Add(Dc("Tone", 0.5));
    EXPECT_EQ(AudioClips::Get("Tone")->frequency(), 48000);
    // The only file has a name that is already taken, so it is neither counted nor allowed to
    // replace the clip in memory.
    EXPECT_EQ(AudioClips::LoadAll(), 0);
    EXPECT_EQ(AudioClips::Get("Tone")->frequency(), 48000);
}

TEST_F(AudioClipsTest, TheGamesFolderHoldsItsSeventeenClips) {
    AudioClips::SetFolder(std::filesystem::path(HM_TEST_SOURCE_DIR) / "assets" / "audio");
    // Adding or removing a WAV in assets/audio changes this number.
    EXPECT_EQ(AudioClips::LoadAll(), 17);
    for (const char* name : {"MainMenuClip", "MouseEating", "CatDeath", "LockButtonClick"})
        EXPECT_TRUE(AudioClips::Get(name)) << name;
}
