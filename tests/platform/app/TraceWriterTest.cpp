/*
 * Checks the trace's JSON lines from the formatting of one record up to the file on disk. Format
 * fixes the leading fields, Open creates the file, and between Install and Uninstall both emitted
 * records and log lines end up in it. The file tests write to temporary paths and remove them at
 * the end.
 */
#include "AppTestSupport.h"

#include "platform/app/TraceWriter.h"
#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

TEST(TraceWriterTest, LinesStartWithTimeFrameAndKind) {
    // 0.1 + 0.2 is 0.30000000000000004 as a double, so the time must be rounded to print as 0.3.
    // The other fields follow sorted by key, as nlohmann::json keeps them: name before result,
    // although passed the other way round.
    std::string line = TraceWriter::Format(0.1 + 0.2, 18, "tap", {{"result", "ok"}, {"name", "PlayButton"}});
    EXPECT_EQ(line, R"({"t":0.3,"frame":18,"kind":"tap","name":"PlayButton","result":"ok"})");
    EXPECT_EQ(TraceWriter::Format(2, 120, "quit", nlohmann::json::object()), R"({"t":2.0,"frame":120,"kind":"quit"})");
    // Fields may not overwrite the three leading ones.
    EXPECT_EQ(TraceWriter::Format(1, 60, "state", {{"frame", 3}, {"scene", "Loading"}}),
              R"({"t":1.0,"frame":60,"kind":"state","scene":"Loading"})");
}

TEST_F(AppTest, TraceFileGetsEmitsAndLogLines) {
    // Takes away the sink already in place, so that the writer is the one that receives the
    // records.
    Trace::ClearSink();
    auto dir = MakeTempDir("trace");
    std::string error;
    // Holds the line of the Log::Warning call below. The `__LINE__ - 1` must stay directly under
    // that call: a line put between them makes the check of the record's "line" field fail.
    int logLine = 0;
    {
        TraceWriter w;
        ASSERT_TRUE(w.Open((dir / "t.jsonl").string(), error)) << error;
        w.Install();
        Trace::Emit("scene", {{"name", "MainMenu"}});
        Log::Warning("Sprite 'x' is missing");
        logLine = __LINE__ - 1;
        w.Uninstall();
        Trace::Emit("scene", {{"name", "NotWritten"}});
    }
    std::stringstream in(ReadFile(dir / "t.jsonl"));
    std::vector<nlohmann::json> lines;
    // The raw text is kept too, because parsing sorts the keys and would hide the order in which
    // they were written.
    std::vector<std::string> raw;
    for (std::string l; std::getline(in, l);) {
        lines.push_back(nlohmann::json::parse(l));
        raw.push_back(l);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "scene");
    EXPECT_EQ(lines[0]["name"], "MainMenu");
    EXPECT_EQ(lines[1]["kind"], "log");
    EXPECT_EQ(lines[1]["level"], "warning");
    EXPECT_EQ(lines[1]["text"], "Sprite 'x' is missing");
    // The call's place comes after the fields a log record always had.
    EXPECT_EQ(
        raw[1].substr(raw[1].find(R"("level")")),
        R"("level":"warning","text":"Sprite 'x' is missing","file":"tests/platform/app/TraceWriterTest.cpp","line":)" +
            std::to_string(logLine) + "}");
    std::filesystem::remove_all(dir);
}

TEST(TraceWriterTest, UnwritablePathIsAnError) {
    TraceWriter w;
    std::string error;
    auto dir = MakeTempDir("trace-bad");
    // The folders "no" and "such" do not exist, and Open fails instead of creating them.
    EXPECT_FALSE(w.Open((dir / "no" / "such" / "t.jsonl").string(), error));
    EXPECT_NE(error.find("cannot write the trace file"), std::string::npos);
    EXPECT_FALSE(w.isOpen());
    std::filesystem::remove_all(dir);
}

// The trace file is close-on-exec: the URL opener, or any program the game starts, does not inherit it.
TEST(TraceWriterTest, TheTraceFileIsCloseOnExec) {
    // The process id keeps test processes that run at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("hm-trace-cloexec-" + std::to_string(::getpid()));
    TraceWriter trace;
    std::string error;
    ASSERT_TRUE(trace.Open(path.string(), error)) << error;
    int found = 0;
    // On Linux this folder has one symbolic link per open descriptor, named by its number and
    // pointing to the file.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) != path) continue;
        ++found;
        EXPECT_TRUE(fcntl(std::atoi(entry.path().filename().c_str()), F_GETFD) & FD_CLOEXEC);
    }
    // Without this count the test would also pass if the loop had never met the trace file.
    EXPECT_EQ(found, 1);
    trace.Close();
    std::filesystem::remove(path);
}
