/*
 * Writes trace events and log lines as JSON, one a line, to a main file and an optional copy.
 * Install points the trace and the log at Write, which builds the text with Format and then writes
 * it under mutex_, so lines from different threads do not mix. Open comes first, then OpenCopy and
 * Install, because Open begins by closing both files and uninstalling.
 */
#include "platform/app/TraceWriter.h"

#include "platform/app/CrashReport.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

TraceWriter::~TraceWriter() {
    Close();
}

bool TraceWriter::Open(const std::string& path, std::string& error) {
    // Called before the lock is taken, because Close locks the same mutex, which is not recursive.
    Close();
    std::lock_guard lock(mutex_);
    if (path == "-") {
        file_ = stdout;
        ownsFile_ = false;
        return true;
    }
    // Close-on-exec ("e"): a program the game starts (the URL opener) must not inherit the trace.
    file_ = std::fopen(path.c_str(), "we");
    if (!file_) {
        error = "cannot write the trace file '" + path + "': " + std::strerror(errno);
        return false;
    }
    ownsFile_ = true;
    return true;
}

bool TraceWriter::OpenCopy(const std::string& path, std::string& error) {
    std::lock_guard lock(mutex_);
    if (copy_) std::fclose(copy_);
    copy_ = std::fopen(path.c_str(), "we");
    if (!copy_) {
        error = "cannot write the trace file '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

// Uninstalls before closing, so the sinks and the crash report's descriptor are withdrawn while
// the file is still open. Standard output is flushed but not closed.
void TraceWriter::Close() {
    Uninstall();
    std::lock_guard lock(mutex_);
    if (copy_) std::fclose(copy_);
    copy_ = nullptr;
    if (file_) {
        std::fflush(file_);
        if (ownsFile_) std::fclose(file_);
    }
    file_ = nullptr;
    ownsFile_ = false;
}

bool TraceWriter::isOpen() const {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

// The time, frame and kind lead, and `fields` cannot replace them. A value that is not an object
// goes under "value", and null adds nothing: 0.5, 30, "error" and {"line": 4} give
// {"t":0.5,"frame":30,"kind":"error","line":4}.
std::string TraceWriter::Format(double t, int64_t frame, const std::string& kind, const nlohmann::json& fields,
                                const nlohmann::ordered_json& after) {
    nlohmann::ordered_json line;
    // Rounded to the microsecond: a fixed step's binary fractions would otherwise print as 0.30000000000000004.
    line["t"] = std::round(t * 1e6) / 1e6;
    line["frame"] = frame;
    line["kind"] = kind;
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key() != "t" && it.key() != "frame" && it.key() != "kind") line[it.key()] = it.value();
    } else if (!fields.is_null()) {
        line["value"] = fields;
    }
    if (after.is_object())
        for (auto it = after.begin(); it != after.end(); ++it) line[it.key()] = it.value();
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw and lose the
    // line.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void TraceWriter::Write(const std::string& kind, const nlohmann::json& fields, const nlohmann::ordered_json& after) {
    std::string text = Format(Time::unscaledTime(), Time::frameCount(), kind, fields, after);
    std::lock_guard lock(mutex_);
    for (std::FILE* f : {file_, copy_}) {
        if (!f) continue;
        std::fputs(text.c_str(), f);
        std::fputc('\n', f);
        std::fflush(f);
    }
}

void TraceWriter::Install() {
    // A second Install would otherwise add another log sink and write each log line twice.
    Uninstall();
    Trace::SetSink([this](const std::string& kind, const nlohmann::json& fields) { Write(kind, fields); });
    // Where the line was written comes last, so traces of two builds differ only there. Every line, debug too.
    logSink_ = Log::AddSink(
        [this](const LogLine& l) {
            Write("log", {{"level", LogLevelName(l.level)}, {"text", l.text}},
                  {{"file", std::string(l.file)}, {"line", l.line}});
        },
        LogLevel::Debug);
    installed_ = true;
    if (file_) CrashReport::SetTraceFd(fileno(file_));
}

void TraceWriter::Uninstall() {
    // A writer that was not installed must not clear a sink that another one set.
    if (!installed_) return;
    Trace::ClearSink();
    Log::RemoveSink(logSink_);
    logSink_ = 0;
    installed_ = false;
    CrashReport::SetTraceFd(-1);
}
