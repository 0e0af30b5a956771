/*
 * Turns bytes from a descriptor into script commands for a runner, one for each successful Feed.
 * Feed first looks for a complete line in buffer_ through TakeLine, and calls Read for another
 * chunk only when there is none. Partial lines stay in buffer_ between calls, so a line may arrive
 * in pieces. Once eof_ is set and the buffer is used up, End hands over a final quit, and later
 * Feed calls return false.
 */
#include "platform/app/LiveScript.h"

#include "platform/app/ScriptParser.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/Trace.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

LiveScript::LiveScript(ScriptRunner& runner, int fd) : runner_(runner), fd_(fd) {}

// The feed captures this, so the object must outlive the runner's last use of it.
void LiveScript::Attach() {
    runner_.SetOpen(true);
    runner_.SetFeed([this](bool block) { return Feed(block); });
}

bool LiveScript::Read(bool block) {
    pollfd p{fd_, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, block ? -1 : 0);
    } while (ready < 0 && errno == EINTR);
    // Only a poll that does not block can time out. It returns true with nothing added, which Feed
    // notices by the unchanged buffer size.
    if (ready == 0) return true;
    char chunk[4096];
    ssize_t n;
    do {
        n = ::read(fd_, chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        eof_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
}

bool LiveScript::TakeLine(std::string& line) {
    while (true) {
        size_t nl = buffer_.find('\n');
        if (skipping_) {
            if (nl == std::string::npos) {
                buffer_.clear();
                return false;
            }
            buffer_.erase(0, nl + 1);
            skipping_ = false;
            continue;
        }
        if (nl == std::string::npos) {
            if (buffer_.size() <= kMaxLine) return false;
            buffer_.clear();
            skipping_ = true;
            ++lineNo_;
            std::string text =
                "script line " + std::to_string(lineNo_) + ": longer than " + std::to_string(kMaxLine) + " bytes";
            Trace::Emit("error", {{"text", text}, {"line", lineNo_}});
            continue;
        }
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return true;
    }
}

void LiveScript::End() {
    // The end of input is `quit`: a client that closes its end gets the usual ending.
    ended_ = true;
    ScriptCommand quit;
    quit.line = lineNo_ + 1;
    quit.name = "quit";
    quit.text = "quit";
    runner_.Append(std::move(quit));
    runner_.SetOpen(false);
}

bool LiveScript::Feed(bool block) {
    if (ended_) return false;
    std::string line;
    while (true) {
        if (TakeLine(line)) {
            ++lineNo_;
            std::string error;
            if (auto c = ScriptParser::ParseLine(line, lineNo_, error)) {
                runner_.Append(std::move(*c));
                return true;
            }
            // A line that does not parse is named and skipped; the game goes on. Blank and comment lines are taken
            // silently.
            if (!error.empty()) {
                std::string text = "script " + error;
                Trace::Emit("error", {{"text", text}, {"line", lineNo_}});
                std::fprintf(stderr, "housemouse: %s\n", text.c_str());
            }
            continue;
        }
        // Tested only after TakeLine fails, so complete lines still in the buffer run before the
        // quit.
        if (eof_) {
            // A last line without its newline still counts.
            if (!buffer_.empty() && !skipping_) {
                buffer_.push_back('\n');
                continue;
            }
            End();
            return true;
        }
        size_t before = buffer_.size();
        if (!Read(block) && eof_) continue;
        if (!block && buffer_.size() == before) return false;
    }
}
