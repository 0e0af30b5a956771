#include "platform/app/LogFile.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <cstdlib>
#include <filesystem>

namespace {
spdlog::level::level_enum SpdLevel(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
} // namespace

LogFile::~LogFile() {
    Close();
}

std::string LogFile::Folder(const std::string& dataDirOption) {
    namespace fs = std::filesystem;
    if (!dataDirOption.empty()) return (fs::path(dataDirOption) / "logs").string();
    // A relative XDG folder is to be ignored, as the XDG rules say.
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/') return (fs::path(x) / "housemouse").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/state/housemouse").string();
    return "housemouse-state";
}

bool LogFile::Open(const std::string& folder, LogLevel level, const std::string& firstLine, std::string& error) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the log folder '" + folder + "': " + ec.message();
        return false;
    }
    path_ = (std::filesystem::path(folder) / kFileName).string();
    try {
        // Rotated when opened, never by size within a run (a run's log stays one file).
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path_, size_t{1} << 30, kRunsKept - 1, true);
        logger_ = std::make_shared<spdlog::logger>("housemouse", std::move(sink));
    } catch (const spdlog::spdlog_ex& e) {
        error = "cannot write the log file '" + path_ + "': " + e.what();
        path_.clear();
        return false;
    }
    // Every line lands at once: the file is what is left to read after a crash.
    logger_->flush_on(spdlog::level::trace);
    // The first line has no level: it is always written.
    logger_->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
    logger_->log(spdlog::level::critical, firstLine);
    logger_->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    logger_->set_level(SpdLevel(level));
    sink_ = Log::AddSink(
        [logger = logger_](const LogLine& l) { logger->log(SpdLevel(l.level), "{} ({}:{})", l.text, l.file, l.line); });
    return true;
}

void LogFile::Close() {
    if (sink_) Log::RemoveSink(sink_);
    sink_ = 0;
    if (logger_) logger_->flush();
    logger_.reset();
    path_.clear();
}
