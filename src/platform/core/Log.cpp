#include "platform/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace {
struct Sinks {
    std::mutex mutex;
    struct Entry {
        int id;
        Log::Sink sink;
        LogLevel lowest;
    };
    std::vector<Entry> sinks;
    int nextId = 1;
    bool toStderr = true;
    // Info lines stay off stderr unless asked for (--log-level info); debug too (--log-level debug,
    // HOUSEMOUSE_DEBUG=1).
    LogLevel stderrLevel = LogLevel::Warning;
};
// Taken when the program's statics are set up, before main: "since start" is since the process began.
const auto kStart = std::chrono::steady_clock::now();
Sinks& sinks() {
    static Sinks s;
    return s;
}
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, LogText text) {
    LogLine line{level, std::move(text.text), SourcePath(text.where.file_name()), static_cast<int>(text.where.line())};
    std::vector<Sink> copy;
    bool toStderr;
    {
        std::lock_guard lock(sinks().mutex);
        for (auto& e : sinks().sinks)
            if (level >= e.lowest) copy.push_back(e.sink);
        toStderr = sinks().toStderr && level >= sinks().stderrLevel;
    }
    if (toStderr)
        std::fprintf(stderr, "[%9.3f] [%s] %s (%.*s:%d)\n", SinceStart(), LogLevelName(level), line.text.c_str(),
                     static_cast<int>(line.file.size()), line.file.data(), line.line);
    for (auto& s : copy) s(line);
}

std::string_view Log::SourcePath(std::string_view file) {
#ifdef HM_SOURCE_ROOT
    // The tree this binary was built from; a build that names its files from elsewhere falls to the rules below.
    constexpr std::string_view root = HM_SOURCE_ROOT "/";
    if (file.starts_with(root)) file.remove_prefix(root.size());
#endif
    // A compiler cache may name a file from the build folder ("../src/...").
    while (file.starts_with("./") || file.starts_with("../")) file.remove_prefix(file.find('/') + 1);
    // The last /src/ wins, and 5 is its length: /home/src/app/src/level/A.cpp gives level/A.cpp.
    if (size_t at = file.rfind("/src/"); at != std::string_view::npos) return file.substr(at + 5);
    if (file.starts_with("src/")) return file.substr(4);
    // The tree's other folders keep their name; what comes before it is the machine's (a build folder outside
    // the tree gets "../../elsewhere/tests/..." from the cache).
    for (std::string_view top : {"tests/", "bench/", "fuzz/", "tools/"}) {
        if (file.starts_with(top)) return file;
        // The leading slash makes the folder name match whole, so /x/mytests/a.cpp is not taken
        // for tests/.
        std::string inner = std::string("/") + std::string(top);
        if (size_t at = file.rfind(inner); at != std::string_view::npos) return file.substr(at + 1);
    }
    if (file.starts_with('/')) return file.substr(file.rfind('/') + 1);
    return file;
}

int Log::AddSink(Sink sink, LogLevel lowest) {
    std::lock_guard lock(sinks().mutex);
    int id = sinks().nextId++;
    sinks().sinks.push_back({id, std::move(sink), lowest});
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(sinks().mutex);
    auto& v = sinks().sinks;
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& e) { return e.id == id; }), v.end());
}

void Log::SetStderrDebug(bool on) {
    std::lock_guard lock(sinks().mutex);
    sinks().stderrLevel = on ? LogLevel::Debug : LogLevel::Warning;
}

void Log::SetStderrLevel(LogLevel least) {
    std::lock_guard lock(sinks().mutex);
    sinks().stderrLevel = least;
}

void Log::SetStderr(bool on) {
    std::lock_guard lock(sinks().mutex);
    sinks().toStderr = on;
}

LogLevel Log::StderrLevel() {
    std::lock_guard lock(sinks().mutex);
    return sinks().stderrLevel;
}

double Log::SinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink(
        [this](const LogLine& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        },
        LogLevel::Debug);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(const std::string& text) const {
    // Takes no lock itself, since Count locks the same non-recursive mutex.
    return Count(text) > 0;
}

// Counts lines whose whole text equals the argument; a substring does not match.
int LogCapture::Count(const std::string& text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](auto& l) { return l.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}
