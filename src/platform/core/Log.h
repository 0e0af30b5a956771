// Debug, info, warning and error lines with pluggable sinks (stderr, the log file, the headless trace, a capture
// for tests). Each line carries the source file and line of the call that wrote it. Debug lines reach only the
// sinks that ask for them, and stderr only when asked for.
#pragma once

#include <functional>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

// From the least to the most severe.
enum class LogLevel { Debug, Info, Warning, Error };

const char* LogLevelName(LogLevel level);

#if defined(__cpp_lib_source_location)
using LogSourceLocation = std::source_location;
#else
// clang 14 over libstdc++ has no std::source_location; __builtin_FILE and __builtin_LINE give the same call site.
struct LogSourceLocation {
    static constexpr LogSourceLocation current(const char* f = __builtin_FILE(),
                                               unsigned l = __builtin_LINE()) noexcept {
        return {f, l};
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr unsigned line() const noexcept { return line_; }
    const char* file_;
    unsigned line_;
};
#endif

// The text of a log call. Converting the call's argument to it records where the call was made, so every call
// site carries its file and line without a macro.
struct LogText {
    LogText(std::string t, LogSourceLocation at = LogSourceLocation::current()) : text(std::move(t)), where(at) {}
    LogText(const char* t, LogSourceLocation at = LogSourceLocation::current()) : text(t), where(at) {}

    std::string text;
    LogSourceLocation where;
};

// One written line.
struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string_view file; // from src/ ("level/UIManager.cpp"); other folders of the tree keep their own name
    int line = 0;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    // Per-frame detail: kept by the trace, not by the terminal or the log file at their default levels.
    static void Debug(LogText text) { Write(LogLevel::Debug, std::move(text)); }
    static void Info(LogText text) { Write(LogLevel::Info, std::move(text)); }
    static void Warning(LogText text) { Write(LogLevel::Warning, std::move(text)); }
    static void Error(LogText text) { Write(LogLevel::Error, std::move(text)); }
    static void Write(LogLevel level, LogText text);

    // The sink gets the lines of `lowest` and above.
    static int AddSink(Sink sink, LogLevel lowest = LogLevel::Info);
    static void RemoveSink(int id);
    // The stderr sink is on by default; headless runs with a trace may turn it off.
    static void SetStderr(bool on);
    // The least level the stderr sink writes (warning by default); the other sinks still get what they ask for.
    // Each line there starts with the time since start.
    static void SetStderrLevel(LogLevel least);
    static LogLevel StderrLevel();
    // Debug lines on stderr too: the stderr level set to debug (on) or back to warning (off).
    static void SetStderrDebug(bool on);
    // Seconds since the process started, as the stderr lines show them.
    static double SinceStart();

    // A compiler's name for a source file, as the tree names it: from src/ for the code ("level/UIManager.cpp"),
    // from the tree's root for other folders ("tests/..."), never a folder of the machine that built it.
    static std::string_view SourcePath(std::string_view file);
};

// Collects every line written while it lives.
class LogCapture {
public:
    using Line = LogLine;
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    std::vector<std::string> texts() const;
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int sinkId_;
};
