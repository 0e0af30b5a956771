// Writes what the player did as a headless script (--record FILE): input lines as they arrive between frames,
// the frames in between as `step S` / `frames N` runs, and `quit` when the run was ended from outside.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct WindowEvent;

class SessionRecorder {
public:
    SessionRecorder() = default;
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // False (and a reason in `error`) when the file cannot be written. `header` lines are written as comments
    // (a `# args: ...` line lets the scenario tests replay it with the same options).
    bool Open(const std::string& path, const std::vector<std::string>& header, std::string& error);
    // Makes this the recorder the loops and the script runner report to, and counts every frame from now on.
    void Install();
    // The installed recorder, or null.
    static SessionRecorder* Current();

    // One script line run before the next frame (its words are quoted where needed).
    void Command(const std::vector<std::string>& words);
    // A window event, as the line that replays it (events that do not reach the game write nothing).
    void WindowInput(const WindowEvent& e);
    // While set, frames are not written: a game command the recording holds waits for them itself on replay.
    void SetHeld(bool held) { held_ = held; }
    // Writes what is pending. A quit asked for by the end of the last frame (a closed window, the end of a window
    // script, the game's own quit) is written before that frame, where a replaying script can give it.
    void Finish();
    // Why the file did not take everything written to it (a full disk), once a write failed; empty while all went.
    const std::string& writeError() const { return writeError_; }

    static std::string Quote(const std::string& word);
    // The shortest text that reads back as the same float.
    static std::string Number(float value);

private:
    void OnFrame();
    void OnFrameEnd();
    void FlushFrames(int64_t keep);
    void WriteLine(const std::string& line);
    void WriteFailed();

    std::FILE* file_ = nullptr;
    int hook_ = 0, endHook_ = 0;
    bool quitByFrameEnd_ = false;
    bool held_ = false;
    bool finished_ = false;
    float step_ = -1.0f;
    int64_t pendingFrames_ = 0;
    int screenW_ = 0, screenH_ = 0;
    float screenScale_ = 0.0f;
    std::string writeError_;
};
