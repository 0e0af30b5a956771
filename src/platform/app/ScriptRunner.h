// Runs a parsed headless script against the running game, one command after another, between frames.
#pragma once

#include "platform/app/ScriptCommand.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ScriptRunner {
public:
    // `fps` turns the script's seconds into frames of the fixed step.
    ScriptRunner(std::vector<ScriptCommand> commands, int fps);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;
    // The script this run plays, none in a run without one (QA tools stand by only in scripted runs).
    static ScriptRunner* Current();

    // Called before every frame: runs commands until one has to wait for later frames or the script ends.
    void BeforeFrame();
    // Every command given so far has run (a live run may give more).
    bool idle() const { return next_ >= commands_.size() && !waiting_; }
    // Idle, and no more commands will come.
    bool finished() const { return idle() && !open_; }
    // A live run: commands arrive while it plays (Append) until SetOpen(false).
    void Append(ScriptCommand command) { commands_.push_back(std::move(command)); }
    void SetOpen(bool open) { open_ = open; }
    // Asked for more commands whenever every earlier one has run while the run is open: `block` (headless) may wait
    // for one; true when one was appended. A headless run thus steps no frame while its driver thinks.
    void SetFeed(std::function<bool(bool block)> feed) { feed_ = std::move(feed); }
    // Failed expectations and timed-out waits so far.
    int failures() const { return failures_; }
    bool quitRequested() const { return quit_; }
    // The line of the command running or next to run (0 when finished).
    int currentLine() const;
    // Records that the run stopped with the script unfinished (the time limit, or the game quitting).
    void ReportUnfinished(const std::string& why);
    // In the window: waits and timeouts count measured unscaled time instead of frames, and `screenshot` works.
    void SetWindowed(bool windowed) { windowed_ = windowed; }
    // The path of a screenshot the script asked for since the last call (the window loop saves it after drawing).
    std::optional<std::string> TakeScreenshotRequest();
    // Whether that screenshot wants the screen marks beside it (read before TakeScreenshotRequest, which clears it).
    bool screenshotMarks() const { return screenshotMarks_; }
    // The frame step a `step S` line set (headless runs use it instead of 1/fps), none before the first.
    std::optional<float> frameStep() const { return step_; }
    // Where expectation messages go besides the trace (stderr by default; tests capture it).
    void SetMessageSink(std::function<void(const std::string&)> sink) { messages_ = std::move(sink); }

private:
    // True when the command finished at once.
    bool Start(const ScriptCommand& c);
    // Hands a command that ran to the session recorder, when one records.
    void Record(const ScriptCommand& c, bool waits);
    // True once the waiting command is done.
    bool Poll();
    bool BeginUntil(const ScriptCommand& c);
    void Error(const ScriptCommand& c, const std::string& text, bool failure);
    void SetDeadline(double seconds);

    // A deque: a live run appends while `waiting_` points into it.
    std::deque<ScriptCommand> commands_;
    bool open_ = false;
    std::function<bool(bool)> feed_;
    size_t next_ = 0;
    int fps_;
    int failures_ = 0;
    bool quit_ = false;

    // The command that waits for later frames, none when the next one can start.
    const ScriptCommand* waiting_ = nullptr;
    std::function<bool()> predicate_;
    std::string waitWhat_;
    std::optional<int64_t> deadline_;
    std::optional<double> deadlineTime_;
    bool windowed_ = false;
    std::optional<std::string> screenshot_;
    bool screenshotMarks_ = false;
    std::function<void(const std::string&)> messages_;
    std::optional<float> step_;
    bool recordHeld_ = false;
};
