// The window draws in the frame's Render phase: a scene loaded at a frame's end is first drawn by the next
// frame, after its objects' Start (software GL through SDL's offscreen driver; skipped where no GL context can be
// made unless HM_REQUIRE_GL is set).
#include "AppTestSupport.h"

#include "platform/app/AppMain.h"
#include "platform/core/Log.h"
#include "platform/core/ScreenMarks.h"
#include "qa/HarnessTestScene.h"

#include <cstdlib>
#include <functional>

namespace {
class WindowFrameOrderTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Trace::ClearSink();
        dir = MakeTempDir("window-order");
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LP_NUM_THREADS", "1", 0);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        AppTest::TearDown();
    }
    // Runs `script` in a 640x360 window over the harness's test scenes (and what `more` registers), tracing
    // into trace.jsonl; the exit code.
    int RunWindowScript(const std::string& script, std::function<void()> more = {}) {
        WriteFile(dir / "s.txt", script);
        std::vector<std::string> args = {"housemouse",
                                         "--test-scene",
                                         "--quiet",
                                         "--data-dir",
                                         (dir / "data").string(),
                                         "--script",
                                         (dir / "s.txt").string(),
                                         "--trace",
                                         (dir / "trace.jsonl").string(),
                                         "--width",
                                         "640",
                                         "--height",
                                         "360",
                                         "--quit-after",
                                         "20"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        AppHooks hooks;
        static std::function<void()> registerMore;
        registerMore = std::move(more);
        hooks.registerTestScenes = [] {
            HarnessTestScene::Register();
            if (registerMore) registerMore();
        };
        int code = RunApp(static_cast<int>(argv.size()), argv.data(), hooks);
        Log::SetStderr(true);
        return code;
    }
    std::filesystem::path dir;
};
} // namespace

TEST_F(WindowFrameOrderTest, AScreenshotAskedAsASceneLoadsShowsTheSceneAfterItsStart) {
    const auto shot = dir / "shot.png";
    int code = RunWindowScript("tap NextSceneButton\nscreenshot " + shot.string() + "\nframes 3\n");
    if (code == 1 && !std::getenv("HM_REQUIRE_GL")) GTEST_SKIP() << "no OpenGL 3.3 context here";
    ASSERT_EQ(code, 0);

    int64_t loadedAt = -1, shotAt = -1;
    std::stringstream in(ReadFile(dir / "trace.jsonl"));
    for (std::string l; std::getline(in, l);) {
        auto r = nlohmann::json::parse(l);
        if (r["kind"] == "scene" && r["name"] == "HarnessTest2") loadedAt = r["frame"];
        if (r["kind"] == "screenshot") {
            EXPECT_EQ(r["ok"], true);
            shotAt = r["frame"];
        }
    }
    ASSERT_GE(loadedAt, 0) << "the tap loads the second scene";
    // The load replaced the scene at the end of frame `loadedAt`; that frame draws nothing, the next one starts
    // the new objects and then draws (and saves) the picture.
    EXPECT_EQ(shotAt, loadedAt + 1);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// `screenshot FILE marks` writes beside the picture what the registered sources say they drew in that frame, in
// the picture's rows from the top, and traces a `marks` record.
TEST_F(WindowFrameOrderTest, AScreenshotWithMarksWritesThemBesideThePicture) {
    const auto shot = dir / "marked.png";
    int code = RunWindowScript("frames 2\nscreenshot " + shot.string() + " marks\nframes 2\n", [] {
        // A square 10 pixels from the screen's bottom-left corner.
        ScreenMarks::Register("test", [](std::vector<ScreenMark>& out) {
            ScreenMark m;
            m.kind = "square";
            m.fill = {{{10.0f, 10.0f}, {30.0f, 10.0f}, {30.0f, 30.0f}, {10.0f, 30.0f}}};
            out.push_back(m);
        });
    });
    if (code == 1 && !std::getenv("HM_REQUIRE_GL")) GTEST_SKIP() << "no OpenGL 3.3 context here";
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
    const auto marks = dir / "marked.marks.jsonl";
    ASSERT_TRUE(std::filesystem::exists(marks));
    auto line = nlohmann::json::parse(ReadFile(marks));
    EXPECT_EQ(line["kind"], "square");
    EXPECT_DOUBLE_EQ(line["x"].get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(line["y"].get<double>(), 330.0) << "rows from the top of a picture 360 high";
    int marked = 0;
    std::stringstream in(ReadFile(dir / "trace.jsonl"));
    for (std::string l; std::getline(in, l);) {
        auto r = nlohmann::json::parse(l);
        if (r["kind"] != "marks") continue;
        ++marked;
        EXPECT_EQ(r["path"], marks.string());
        EXPECT_EQ(r["ok"], true);
        EXPECT_EQ(r["count"], 1);
    }
    EXPECT_EQ(marked, 1);
}
