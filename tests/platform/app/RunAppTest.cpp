/*
 * Runs the whole application through RunApp, headless and on a test scene, and judges it by its
 * exit code, trace file and saved data. Each test gets its own folder, which holds the script, the
 * trace and the preferences. Script() writes the input, Run() adds the fixed arguments, and
 * TraceLines() reads the output back. Successive runs in one test share the data folder.
 */
#include "AppTestSupport.h"

#include "platform/app/AppMain.h"
#include "platform/core/Log.h"
#include "qa/HarnessTestScene.h"

class RunAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The base fixture's sink is dropped because these tests read the trace from the file
        // named by --trace.
        Trace::ClearSink();
        dir = MakeTempDir("runapp");
    }
    void TearDown() override {
        Log::SetStderr(true);
        std::filesystem::remove_all(dir);
        AppTest::TearDown();
    }
    // The argument strings are complete before pointers to them are taken, since a growing vector
    // would move them. They stay alive until RunApp returns.
    int Run(std::vector<std::string> args) {
        std::vector<std::string> all = {"housemouse", "--headless", "--test-scene",
                                        "--quiet",    "--data-dir", (dir / "data").string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        AppHooks hooks;
        hooks.registerTestScenes = HarnessTestScene::Register;
        int code = RunApp(static_cast<int>(argv.size()), argv.data(), hooks);
        // The runs use --quiet, so error output is switched back on for whatever follows.
        Log::SetStderr(true);
        return code;
    }
    std::vector<nlohmann::json> TraceLines() const {
        std::vector<nlohmann::json> out;
        std::stringstream in(ReadFile(dir / "trace.jsonl"));
        // One JSON object per line; a malformed line throws and fails the test.
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
        return out;
    }
    std::string Script(const std::string& text) const {
        WriteFile(dir / "s.txt", text);
        return (dir / "s.txt").string();
    }
    std::filesystem::path dir;
};

TEST_F(RunAppTest, ScriptedRunWritesTheTraceAndExitsZero) {
    // The preference starts the count at 5, and one tap makes it 6.
    std::string script = Script("tap PingButton\nstate\nexpect HarnessProbe.count == 6\nwait 0.5\n");
    int code = Run({"--script", script, "--trace", (dir / "trace.jsonl").string(), "--pref", "harness.count=5"});
    EXPECT_EQ(code, 0);
    auto lines = TraceLines();
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> kinds;
    for (auto& l : lines) {
        ASSERT_TRUE(l.contains("t") && l.contains("frame") && l.contains("kind")) << l.dump();
        kinds.push_back(l["kind"]);
    }
    // The --pref write comes before the game starts, then the scene, the tap, its pref write and the state.
    auto find = [&](const std::string& k) { return std::find(kinds.begin(), kinds.end(), k) - kinds.begin(); };
    // find gives the position of the first record of a kind. A missing kind gives the list's size,
    // which would fail as the left side of these comparisons.
    EXPECT_LT(find("prefs"), find("scene"));
    EXPECT_LT(find("scene"), find("tap"));
    EXPECT_LT(find("tap"), find("state"));
    EXPECT_EQ(kinds.back(), "quit");
    EXPECT_EQ(lines[find("prefs")]["key"], "harness.count");
    EXPECT_EQ(lines[find("prefs")]["value"], "5");
    // The 0.5 s wait is 30 frames at 60 a second; the other commands add none.
    EXPECT_EQ(lines.back()["frame"], 30);
    bool sawLog = false;
    for (auto& l : lines)
        if (l["kind"] == "log" && l["text"] == "ping 6") sawLog = true;
    EXPECT_TRUE(sawLog) << "log lines go to the trace";
}

TEST_F(RunAppTest, FailedExpectationExitsThree) {
    EXPECT_EQ(Run({"--script", Script("expect scene == MainMenu\nstate")}), 3);
}

TEST_F(RunAppTest, BadInputExitsTwoBeforeAnythingRuns) {
    EXPECT_EQ(Run({"--script", (dir / "missing.txt").string()}), 2);
    EXPECT_EQ(Run({"--trace", (dir / "no" / "dir" / "t.jsonl").string()}), 2);
    EXPECT_EQ(Run({"--fps", "zero"}), 2);
    std::string bad = Script("wait 1\nwiggle\n");
    // The bad word is on the script's second line. The whole script is checked before the
    // preference is stored, so not even the database file appears.
    EXPECT_EQ(Run({"--script", bad, "--pref", "harness.count=9"}), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "prefs.sqlite3")) << "no preference was written";
}

TEST_F(RunAppTest, TimeLimitEndsRunsAndAnUnfinishedScriptFails) {
    // Reaching the limit is a normal end when there is no script.
    EXPECT_EQ(Run({"--max-seconds", "0.5", "--trace", (dir / "trace.jsonl").string()}), 0);
    EXPECT_EQ(TraceLines().back()["frame"], 30);
    // The script needs 2 s but gets 0.5 s, which counts as a failure like an unmet expectation.
    EXPECT_EQ(Run({"--max-seconds", "0.5", "--fps", "30", "--script", Script("wait 2\n")}), 3);
}

TEST_F(RunAppTest, PrefsPersistInTheDataFolder) {
    EXPECT_EQ(Run({"--script", Script("tap PingButton\ntap PingButton\n")}), 0);
    // Two taps from an unset count give 2.
    EXPECT_EQ(Run({"--script", Script("expect HarnessProbe.count == 2\n")}), 0)
        << "a second run reads what the first saved";
}
