// Every log line names the source file and line of the call that wrote it, as the tree names the file.
#include "platform/core/Log.h"
#include "platform/core/Application.h"

#include <gtest/gtest.h>

namespace {

// The cases fix an order of rules: the path after the last src/ counts first, then the path from a
// tests, bench or fuzz folder, and with none of these an absolute path shrinks to the bare file
// name. A path already relative to src stays as it is.
TEST(LogTest, SourcePathNamesAFileFromSrcWhateverFolderItWasBuiltIn) {
    struct Case {
        const char* compiled;
        const char* named;
    };
    const Case cases[] = {
        {"/home/dev/housemouse/src/level/UIManager.cpp", "level/UIManager.cpp"},
        {"/home/dev/src/housemouse/src/platform/core/Log.h", "platform/core/Log.h"}, // the last src/ counts
        {"../src/menus/MainMenuHandler.cpp", "menus/MainMenuHandler.cpp"},           // a compiler cache's name
        {"../../src/state/GameData.cpp", "state/GameData.cpp"},
        {"src/actors/EnemyController.cpp", "actors/EnemyController.cpp"},
        {"level/UIManager.cpp", "level/UIManager.cpp"},
        {"../tests/platform/core/LogTest.cpp", "tests/platform/core/LogTest.cpp"},
        {"../../elsewhere/checkout/tests/platform/core/LogTest.cpp", "tests/platform/core/LogTest.cpp"},
        {"../../elsewhere/checkout/bench/level_play.cpp", "bench/level_play.cpp"}, // built outside the tree
        {"/opt/elsewhere/fuzz/fuzz_prefs.cpp", "fuzz/fuzz_prefs.cpp"},
        {"/opt/elsewhere/ThirdParty.cpp", "ThirdParty.cpp"}, // never a folder of the machine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compiled);
        EXPECT_EQ(Log::SourcePath(c.compiled), c.named);
    }
}

TEST(LogTest, EachCallCarriesTheFileAndLineItWasMadeOn) {
    // The capture has to exist before the calls whose lines it collects.
    LogCapture log;
    // Each expected number is __LINE__ - 1, so it must be taken on the line directly below its
    // call. Anything put between the two, even a comment, makes the test fail.
    Log::Warning("a literal");
    const int literalLine = __LINE__ - 1;
    const std::string built = "built";
    Log::Error(built + " text");
    const int builtLine = __LINE__ - 1;
    // The three calls pass a literal, a temporary string and a named string. Each must record the
    // line here, not one inside the log code.
    Log::Write(LogLevel::Info, built);
    const int writeLine = __LINE__ - 1;
    std::vector<LogLine> lines = log.lines();
    // Stops the test on a wrong count, since the lines are read by index below.
    ASSERT_EQ(lines.size(), 3u);
    for (const LogLine& l : lines) {
        SCOPED_TRACE(l.text);
        EXPECT_EQ(l.file, "tests/platform/core/LogTest.cpp");
    }
    EXPECT_EQ(lines[0].line, literalLine);
    EXPECT_EQ(lines[0].text, "a literal");
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].line, builtLine);
    EXPECT_EQ(lines[1].text, "built text");
    EXPECT_EQ(lines[2].line, writeLine);
    EXPECT_EQ(lines[2].level, LogLevel::Info);
}

TEST(LogTest, EngineCodeIsNamedFromSrc) {
    // With no opener set, OpenURL writes one log line, which gives the test a message that comes
    // from engine code.
    Application::SetUrlOpener(nullptr);
    LogCapture log;
    Application::OpenURL("https://example.invalid/");
    std::vector<LogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].file, "platform/core/Application.cpp");
    // The exact number would change with edits to Application.cpp, so it only has to be above
    // zero.
    EXPECT_GT(lines[0].line, 0);
}

} // namespace
