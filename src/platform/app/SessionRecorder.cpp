/*
 * Turns window events, script commands and frames into lines of a replayable script. OnFrame only
 * counts frames in pendingFrames_; Command writes that count as a `frames` line before its own,
 * which keeps input and frames in their true order. Open must come before Install, because lines
 * written without a file are dropped. Finish writes the remaining frames and closes the file,
 * after which nothing more is taken.
 */
#include "platform/app/SessionRecorder.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyNames.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/WindowEvent.h"

#include <cerrno>
#include <cstring>

namespace {
SessionRecorder* g_current = nullptr;
}

SessionRecorder::~SessionRecorder() {
    Finish();
    // Finish returns early when no file is open, so hooks may still be there; after a full Finish
    // both ids are 0.
    if (hook_) Engine::RemovePhaseHook(hook_);
    if (endHook_) Engine::RemovePhaseHook(endHook_);
    if (g_current == this) g_current = nullptr;
}

bool SessionRecorder::Open(const std::string& path, const std::vector<std::string>& header, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    for (const auto& h : header) WriteLine("# " + h);
    return true;
}

void SessionRecorder::Install() {
    g_current = this;
    // Frames are counted at their start, when their step is known and before anything in them reads the screen.
    hook_ = Engine::AddPhaseHook(
        EnginePhase::Input, [this] { OnFrame(); }, HookOrder::kSessionRecorder);
    endHook_ = Engine::AddPhaseHook(
        EnginePhase::EndOfFrame, [this] { OnFrameEnd(); }, HookOrder::kSessionRecorderEnd);
}

SessionRecorder* SessionRecorder::Current() {
    return g_current;
}

// Keeps a word whole when the line is split again: a"b becomes "a\"b", and an empty word becomes a
// pair of quotes instead of vanishing. Line breaks turn into spaces, since a command has to stay
// on one line.
std::string SessionRecorder::Quote(const std::string& word) {
    bool plain = !word.empty();
    for (char c : word)
        if (c == ' ' || c == '\t' || c == '"' || c == '#' || c == '\\' || c == '\r' || c == '\n') plain = false;
    if (plain) return word;
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n' || c == '\r') c = ' ';
        out += c;
    }
    return out + "\"";
}

// Nine significant digits are enough to give back any finite float, so the loop ends there at the
// latest. 0.1f passes at six digits as 0.1, while 1/60 as a float needs eight: 0.016666668.
std::string SessionRecorder::Number(float value) {
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

// Each line is flushed, so a run that is killed keeps what it wrote. After the first failure
// nothing more is written, so the recording has no gap in its middle.
void SessionRecorder::WriteLine(const std::string& line) {
    if (!file_ || finished_ || !writeError_.empty()) return;
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0) WriteFailed();
}

void SessionRecorder::WriteFailed() {
    // The first reason is kept; later failures do not replace it.
    if (writeError_.empty()) writeError_ = errno ? std::strerror(errno) : "write error";
}

// Writes all but the last `keep` frames: with 5 pending, keeping 1 writes `frames 4` and leaves 1
// pending. Zero frames write no line.
void SessionRecorder::FlushFrames(int64_t keep) {
    int64_t n = pendingFrames_ - keep;
    if (n > 0) WriteLine("frames " + std::to_string(n));
    pendingFrames_ = keep;
}

void SessionRecorder::Command(const std::vector<std::string>& words) {
    if (words.empty()) return;
    FlushFrames(0);
    std::string line;
    for (const auto& w : words) line += (line.empty() ? "" : " ") + Quote(w);
    WriteLine(line);
}

void SessionRecorder::WindowInput(const WindowEvent& e) {
    using T = WindowEvent::Type;
    switch (e.type) {
    case T::Minimized:
    case T::FocusLost: Command({"app", "background"}); break;
    case T::Restored:
    case T::FocusGained: Command({"app", "foreground"}); break;
    case T::KeyDown:
        // Key repeats are left out; only the first press is written.
        if (!e.repeat) Command({"key", KeyNames::FromWindow(e.key), "down"});
        break;
    case T::KeyUp: Command({"key", KeyNames::FromWindow(e.key), "up"}); break;
    case T::PointerDown:
    case T::PointerMove:
    case T::PointerUp:
        Command({"pointer",
                 e.type == T::PointerDown ? "down"
                 : e.type == T::PointerUp ? "up"
                                          : "move",
                 Number(e.position.x), Number(e.position.y), std::to_string(e.pointerId)});
        break;
    default: break; // quit is written by Finish; sizes are read at each frame
    }
}

void SessionRecorder::OnFrame() {
    // Frames under a held command are not counted, and a changed screen size or step is noticed at
    // the first frame after the hold.
    if (finished_ || held_) return;
    if (Screen::width() != screenW_ || Screen::height() != screenH_ || Screen::displayScale() != screenScale_) {
        screenW_ = Screen::width();
        screenH_ = Screen::height();
        screenScale_ = Screen::displayScale();
        std::vector<std::string> words = {"screen", std::to_string(screenW_), std::to_string(screenH_)};
        // The window's scale sizes the banners, and the layout keeps clear of them.
        if (screenScale_ > 0.0f) words.push_back(Number(screenScale_));
        Command(words);
    }
    float dt = Time::unscaledDeltaTime();
    // Frames already counted belong to the old step and must be written before the new one. Three
    // frames at 0.02 and one at 0.05 give `step 0.02`, `frames 3`, `step 0.05`, `frames 1`. step_
    // starts at -1, so the first frame's step differs from it and is written.
    if (dt != step_) {
        FlushFrames(0);
        step_ = dt;
        WriteLine("step " + Number(dt));
    }
    ++pendingFrames_;
}

void SessionRecorder::OnFrameEnd() {
    quitByFrameEnd_ = Application::quitRequested();
}

void SessionRecorder::Finish() {
    if (!file_ || finished_) return;
    // With 10 frames pending this writes `frames 9` and then `quit`; the tenth frame gets no line
    // of its own.
    if (quitByFrameEnd_ && pendingFrames_ > 0) {
        // Nothing reads the request inside a frame, so asking before the last frame replays the same run.
        FlushFrames(1);
        pendingFrames_ = 0;
        WriteLine("quit");
    } else {
        FlushFrames(0);
    }
    // Set only after the lines above, because WriteLine drops everything once it is true.
    finished_ = true;
    if (hook_) Engine::RemovePhaseHook(hook_);
    if (endHook_) Engine::RemovePhaseHook(endHook_);
    hook_ = endHook_ = 0;
    if (g_current == this) g_current = nullptr;
    // The last bytes may reach the disk only now.
    if (std::fclose(file_) != 0) WriteFailed();
    file_ = nullptr;
}
