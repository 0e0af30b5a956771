// Which asset folder a launch reads, and which folders it refuses as incomplete.
#include "platform/app/AssetFolder.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

namespace {
// The trailing slash marks a folder, and one that must hold something: an empty audio/ counts as
// missing.
const std::vector<std::string> kRequired = {"levels/levels.json", "audio/"};

// A folder with the level file, and a clip in audio/ unless `clips` is false.
std::filesystem::path MakeAssets(const std::filesystem::path& dir, bool levels, bool clips) {
    // audio/ is created even when `clips` is false, so the "no-clips" cases test an empty folder
    // rather than an absent one.
    std::filesystem::create_directories(dir / "audio");
    if (levels) {
        std::filesystem::create_directories(dir / "levels");
        std::ofstream(dir / "levels" / "levels.json") << "{}";
    }
    // Four bytes are not a playable sound; the file only has to be there.
    if (clips) std::ofstream(dir / "audio" / "Click.wav") << "RIFF";
    return dir;
}
} // namespace

TEST(AssetFolderTest, NamesWhatAFolderLacks) {
    const auto root = MakeTempDir("assets-missing");
    struct Case {
        const char* name;
        bool levels, clips;
        std::vector<std::string> missing;
    };
    const std::vector<Case> cases = {
        {"complete", true, true, {}},
        {"no-clips", true, false, {"audio/"}},
        {"no-levels", false, true, {"levels/levels.json"}},
        {"neither", false, false, {"levels/levels.json", "audio/"}},
    };
    for (const auto& c : cases) {
        const auto dir = MakeAssets(root / c.name, c.levels, c.clips);
        // The missing entries come back in the order of kRequired, so "neither" expects the level
        // file before audio/.
        EXPECT_EQ(AssetFolder::Missing(dir, kRequired), c.missing) << c.name;
    }
    // A file where a folder is required is not the folder.
    std::filesystem::create_directories(root / "file" / "levels");
    std::ofstream(root / "file" / "levels" / "levels.json") << "{}";
    std::ofstream(root / "file" / "audio") << "not a folder";
    EXPECT_EQ(AssetFolder::Missing(root / "file", kRequired), std::vector<std::string>{"audio/"});
    std::filesystem::remove_all(root);
}

TEST(AssetFolderTest, AGivenFolderWinsAndMustBeComplete) {
    const auto root = MakeTempDir("assets-given");
    const auto good = MakeAssets(root / "good", true, true).string();
    const auto other = MakeAssets(root / "other", true, true).string();
    const auto silent = MakeAssets(root / "silent", true, false).string();
    std::string dir, error;

    // A complete candidate is offered too, so getting `good` back shows that the given folder
    // takes precedence.
    ASSERT_TRUE(AssetFolder::Choose(good, "--assets", {other}, kRequired, dir, error)) << error;
    EXPECT_EQ(dir, good);

    // Given but incomplete: refused, not replaced by a complete candidate.
    EXPECT_FALSE(AssetFolder::Choose(silent, "HOUSEMOUSE_ASSETS", {other}, kRequired, dir, error));
    // The second argument of Choose opens the message, telling the user which setting to correct.
    // The whole text is compared, so a change of wording must be made here as well.
    EXPECT_EQ(error, "HOUSEMOUSE_ASSETS: the asset folder '" + silent + "' is incomplete (missing audio/)");

    EXPECT_FALSE(AssetFolder::Choose(root.string() + "/nowhere", "--assets", {other}, kRequired, dir, error));
    EXPECT_EQ(error, "--assets: '" + root.string() + "/nowhere' is not a folder");
    std::filesystem::remove_all(root);
}

TEST(AssetFolderTest, TheFirstCompleteCandidateIsTakenAndEveryOneTriedIsNamed) {
    const auto root = MakeTempDir("assets-candidates");
    // This path is never created, so it stands for a candidate that does not exist.
    const auto gone = (root / "share" / "housemouse").string();
    const auto silent = MakeAssets(root / "silent", true, false).string();
    const auto source = MakeAssets(root / "source", true, true).string();
    std::string dir, error;

    // An empty first argument means no folder was given, so the candidates are tried in order:
    // `gone` does not exist, `silent` lacks a clip, and `source` is taken.
    ASSERT_TRUE(AssetFolder::Choose("", "--assets", {gone, silent, source}, kRequired, dir, error)) << error;
    EXPECT_EQ(dir, source);

    EXPECT_FALSE(AssetFolder::Choose("", "--assets", {gone, silent}, kRequired, dir, error));
    // With no complete candidate left, the error gives each folder with its own reason and then
    // names the ways to set one.
    EXPECT_NE(error.find("'" + gone + "' (no such folder)"), std::string::npos) << error;
    EXPECT_NE(error.find("'" + silent + "' (missing audio/)"), std::string::npos) << error;
    EXPECT_NE(error.find("--assets DIR or HOUSEMOUSE_ASSETS"), std::string::npos) << error;

    // A program that requires nothing takes its first candidate, there or not.
    ASSERT_TRUE(AssetFolder::Choose("", "--assets", {gone, source}, {}, dir, error));
    EXPECT_EQ(dir, gone);
    std::filesystem::remove_all(root);
}

TEST(AssetFolderTest, TheBinarysOwnFolderIsKnown) {
    // The test program itself: its folder holds it.
    const auto dir = AssetFolder::ExecutableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(dir.is_absolute());
    // This ties the test to its program's file name: if the build target is renamed, the name here
    // has to follow.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "test_platform_app"));
}
