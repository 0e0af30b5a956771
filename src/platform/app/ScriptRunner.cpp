/*
 * Plays script commands between frames. BeforeFrame takes them in order and Start runs one through
 * its declaration; when the result carries a condition, Start keeps it in predicate_ and Poll asks
 * it again before later frames until it holds, throws or runs out of time. Problems go through
 * Error, and Record passes started commands to the session recorder when one is installed.
 * waiting_, predicate_ and the deadlines describe one command at a time.
 */
#include "platform/app/ScriptRunner.h"

#include "platform/app/ScriptCommands.h"
#include "platform/app/SessionRecorder.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

#include <cstdio>
#include <iterator>
#include <utility>

namespace {
ScriptRunner* g_current = nullptr;
} // namespace

// A frame rate of zero or less falls back to 60, so seconds can still be turned into frames.
ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, int fps)
    : commands_(std::make_move_iterator(commands.begin()), std::make_move_iterator(commands.end())),
      fps_(fps > 0 ? fps : 60) {
    messages_ = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    g_current = this;
}

ScriptRunner::~ScriptRunner() {
    // A runner made later may have taken the slot; only the one still in it clears it.
    if (g_current == this) g_current = nullptr;
}

ScriptRunner* ScriptRunner::Current() {
    return g_current;
}

// In the window, a 3 second timeout set at 12.0 sets deadlineTime_ to 15.0; headless, the same
// seconds become a frame number, so the machine's speed does not matter.
void ScriptRunner::SetDeadline(double seconds) {
    if (windowed_) {
        deadlineTime_ = Time::unscaledTime() + seconds;
    } else {
        deadline_ = Time::frameCount() + ScriptCall::FramesFor(seconds, fps_);
    }
}

std::optional<std::string> ScriptRunner::TakeScreenshotRequest() {
    screenshotMarks_ = false;
    return std::exchange(screenshot_, std::nullopt);
}

int ScriptRunner::currentLine() const {
    // next_ is already past a command that waits, so the waiting one has to be asked first.
    if (waiting_) return waiting_->line;
    return next_ < commands_.size() ? commands_[next_].line : 0;
}

// With `failure` false the message only reaches the trace; with true it also counts in failures()
// and goes to the message sink.
void ScriptRunner::Error(const ScriptCommand& c, const std::string& text, bool failure) {
    std::string msg = "script line " + std::to_string(c.line) + ": " + text;
    Trace::Emit("error", {{"text", msg}, {"line", c.line}});
    if (failure) {
        ++failures_;
        if (messages_) messages_(msg);
    }
}

void ScriptRunner::ReportUnfinished(const std::string& why) {
    if (finished()) return;
    std::string msg = "script stopped at line " + std::to_string(currentLine()) + ": " + why;
    Trace::Emit("error", {{"text", msg}, {"line", currentLine()}});
    ++failures_;
    if (messages_) messages_(msg);
}

void ScriptRunner::BeforeFrame() {
    while (!quit_) {
        if (waiting_) {
            if (!Poll()) return;
            waiting_ = nullptr;
            // The wait is over, so frames count again in the recording before the next command is
            // started.
            if (recordHeld_) {
                recordHeld_ = false;
                if (auto* r = SessionRecorder::Current()) r->SetHeld(false);
            }
        }
        if (next_ >= commands_.size()) {
            // `block` is true only in a headless run. When the feed reports a new command, the
            // loop goes round and finds it at next_; otherwise the frame goes ahead.
            if (!open_ || !feed_ || !feed_(!windowed_)) return;
            continue;
        }
        const ScriptCommand& c = commands_[next_++];
        bool done = Start(c);
        // Recorded after Start, because only then is it known whether the command waits and the
        // recorder must be held.
        Record(c, !done);
        if (!done) {
            waiting_ = &c;
            return;
        }
    }
}

void ScriptRunner::Record(const ScriptCommand& c, bool waits) {
    auto* r = SessionRecorder::Current();
    if (!r) return;
    if (const ScriptCommandDecl* command = ScriptCommands::Find(c.name); command && !command->recorded) return;
    std::vector<std::string> words{c.name};
    words.insert(words.end(), c.args.begin(), c.args.end());
    r->Command(words);
    if (waits) {
        // A game command that waits (autopilot) waits the same frames again when the recording replays.
        recordHeld_ = true;
        r->SetHeld(true);
    }
}

// Needs waiting_ set, since both error paths read the command's line from it. The condition is
// asked before the deadline, so one that comes true just as time runs out still succeeds. An
// exception or a timeout ends the wait as a failure, and the script goes on.
bool ScriptRunner::Poll() {
    bool done = false;
    try {
        done = predicate_ && predicate_();
    } catch (const std::exception& e) {
        Error(*waiting_, std::string("failed: ") + e.what(), true);
        return true;
    }
    if (done) return true;
    if ((deadline_ && Time::frameCount() >= *deadline_) || (deadlineTime_ && Time::unscaledTime() >= *deadlineTime_)) {
        Error(*waiting_, waitWhat_ + " timed out", true);
        return true;
    }
    return false;
}

bool ScriptRunner::BeginUntil(const ScriptCommand& c) {
    // Set before the first poll for the sake of Poll's messages, and left set when the wait goes
    // on. A condition that already holds costs no frame.
    waiting_ = &c;
    if (!Poll()) return false;
    waiting_ = nullptr;
    return true;
}

bool ScriptRunner::Start(const ScriptCommand& c) {
    // Without this, a wait that sets no timeout would inherit the deadline of an earlier command.
    deadline_.reset();
    deadlineTime_.reset();
    const ScriptCommandDecl* command = ScriptCommands::Find(c.name);
    if (!command || !command->run) {
        Error(c, "unknown command '" + c.name + "'", false);
        return true;
    }
    ScriptCall call{c.args, fps_, windowed_};
    ScriptCommandResult r;
    // Built-in commands run outside the catch, so an exception from one leaves this method.
    if (ScriptCommands::IsBuiltIn(c.name)) {
        r = command->run(call);
    } else {
        // Game code's failure is the script's error record; the run goes on.
        try {
            r = command->run(call);
        } catch (const std::exception& e) {
            Error(c, c.name + " failed: " + e.what(), false);
            return true;
        }
    }
    if (call.quit) quit_ = true;
    if (call.screenshot) {
        screenshot_ = std::move(call.screenshot);
        screenshotMarks_ = call.screenshotMarks;
    }
    if (call.step) step_ = call.step;
    if (!r.error.empty()) Error(c, r.error, false);
    if (!r.failure.empty()) Error(c, r.failure, true);
    // An error or failure reported above does not cancel a condition that came with it; the wait
    // still starts.
    if (!r.until) return true;
    predicate_ = std::move(r.until);
    waitWhat_ = r.waiting.empty() ? c.name : r.waiting;
    if (r.timeout) SetDeadline(*r.timeout);
    // BeforeFrame marks it as the one waiting; its first poll comes before the next frame.
    if (r.untilFromNextFrame) return false;
    return BeginUntil(c);
}
