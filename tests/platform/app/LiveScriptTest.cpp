/*
 * Feeds script text through a pipe into a LiveScript attached to a ScriptRunner and checks what
 * the runner records for it. The fixture opens a new pipe for each test, the test writes into its
 * write end, and frames are made by calling the runner's BeforeFrame and then stepping the engine.
 * Results come back as trace records, such as "sync" and "error". A feed whose write end is still
 * open keeps the runner unfinished.
 */
#include "AppTestSupport.h"

#include "platform/app/LiveScript.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/PlayerPrefs.h"
#include "qa/HarnessTestScene.h"

#include <string>
#include <unistd.h>

// Lines written into a pipe the way a driver writes them: in pieces, several at once, or without a last newline.
class LiveScriptTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        PlayerPrefs::Close();
        HarnessTestScene::Register();
        SceneManager::LoadFirstScene();
        ASSERT_EQ(::pipe(fds_), 0);
    }
    void TearDown() override {
        if (fds_[1] >= 0) ::close(fds_[1]);
        ::close(fds_[0]);
        AppTest::TearDown();
    }
    // The pipe blocks when full, so one call must not write more than the pipe can hold: nothing
    // reads until the next frame.
    void Write(const std::string& text) { ASSERT_EQ(::write(fds_[1], text.data(), text.size()), (ssize_t)text.size()); }
    void CloseInput() {
        ::close(fds_[1]);
        // TearDown closes this end only while it is not -1, so the same descriptor is not closed
        // twice.
        fds_[1] = -1;
    }
    // Frames until the runner has nothing left that is already written; headless runs block instead, which a test
    // cannot, so the runner is windowed (non-blocking feed) here.
    void Play(ScriptRunner& runner, int frames) {
        for (int i = 0; i < frames && !runner.quitRequested(); ++i) {
            runner.BeforeFrame();
            Engine::Step(1.0f / 60.0f);
        }
    }
    int fds_[2] = {-1, -1};
};

TEST_F(LiveScriptTest, LinesInPiecesRunWholeAndABadLineIsNamedAndSkipped) {
    ScriptRunner runner({}, 60);
    runner.SetWindowed(true);
    LiveScript live(runner, fds_[0]);
    live.Attach();
    Write("sync o");
    Play(runner, 2);
    EXPECT_TRUE(Of("sync").empty()) << "half a line waits for its end";
    Write("ne\n# a comment\n\nnosuch 1 2\nsync two\n");
    Play(runner, 2);
    auto syncs = Of("sync");
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].fields["token"], "one");
    EXPECT_EQ(syncs[1].fields["token"], "two");
    auto errors = Of("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].fields["line"], 4);
    EXPECT_NE(errors[0].fields["text"].get<std::string>().find("nosuch"), std::string::npos);
    EXPECT_FALSE(runner.finished()) << "open until the input ends";
}

TEST_F(LiveScriptTest, TheEndOfInputRunsALastUnendedLineThenQuits) {
    ScriptRunner runner({}, 60);
    runner.SetWindowed(true);
    LiveScript live(runner, fds_[0]);
    live.Attach();
    Write("sync last");
    CloseInput();
    Play(runner, 3);
    ASSERT_EQ(Of("sync").size(), 1u);
    EXPECT_TRUE(live.ended());
    EXPECT_TRUE(runner.quitRequested());
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(LiveScriptTest, AnOverlongLineIsRefusedAndTheNextOneRuns) {
    ScriptRunner runner({}, 60);
    runner.SetWindowed(true);
    LiveScript live(runner, fds_[0]);
    live.Attach();
    std::string flood(LiveScript::kMaxLine + 10, 'x');
    // A frame after each piece lets the runner empty the pipe; written in one go, the flood could
    // fill it and block the test.
    for (size_t at = 0; at < flood.size(); at += 4096) {
        Write(flood.substr(at, 4096));
        Play(runner, 1);
    }
    Write("yyy\nsync after\n");
    Play(runner, 3);
    auto errors = Of("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].fields["line"], 1);
    auto syncs = Of("sync");
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0].fields["token"], "after");
}

TEST_F(LiveScriptTest, LinesArrivingWhileOneWaitsRunAfterIt) {
    ScriptRunner runner({}, 60);
    runner.SetWindowed(false);
    LiveScript live(runner, fds_[0]);
    live.Attach();
    // Headless: written ahead, so the blocking feed never waits here.
    std::vector<int64_t> syncFrames;
    Trace::SetSink([&](const std::string& kind, const nlohmann::json&) {
        if (kind == "sync") syncFrames.push_back(Time::frameCount());
    });
    Write("frames 3\nsync a\nframes 2\nsync b\n");
    CloseInput();
    for (int i = 0; i < 20 && !runner.quitRequested(); ++i) {
        runner.BeforeFrame();
        if (runner.quitRequested()) break;
        Engine::Step(1.0f / 60.0f);
    }
    // "sync a" waits out 3 frames, and "frames 2" counts on from there, so "sync b" runs at 3 + 2
    // = 5.
    EXPECT_EQ(syncFrames, (std::vector<int64_t>{3, 5}));
}
