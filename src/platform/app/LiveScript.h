// Script lines read from a descriptor (standard input) as they arrive, handed to the runner one at a time, for a
// game driven live by another program.
#pragma once

#include <string>

class ScriptRunner;

class LiveScript {
public:
    // A line longer than this is refused whole (an `error` record), so a stream without newlines cannot grow
    // without end.
    static constexpr size_t kMaxLine = 64 * 1024;

    LiveScript(ScriptRunner& runner, int fd);
    // Installs itself as the runner's feed: the runner asks for the next line whenever it has run every earlier one.
    void Attach();
    // Hands the runner the next line's command: true when one was taken (or input ended: a `quit` is handed over
    // and the runner closed). `block` waits for a line; otherwise false when none is complete yet.
    bool Feed(bool block);
    bool ended() const { return ended_; }

private:
    // One more chunk from the descriptor into the buffer; false at the end of input (or a read error).
    bool Read(bool block);
    // The next complete line out of the buffer, false when none is complete.
    bool TakeLine(std::string& line);
    void End();

    ScriptRunner& runner_;
    int fd_;
    std::string buffer_;
    bool skipping_ = false; // inside a refused over-long line, until its newline
    bool eof_ = false;
    bool ended_ = false;
    int lineNo_ = 0;
};
