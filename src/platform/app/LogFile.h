// The log a player can find after the game has closed: one file a run, the last five runs kept.
#pragma once

#include "platform/core/Log.h"

#include <memory>
#include <string>

namespace spdlog {
class logger;
}

class LogFile {
public:
    static constexpr int kRunsKept = 5;
    static constexpr const char* kFileName = "housemouse.log";

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The folder of the log and the crash reports: the data folder's logs/ when one was given, else
    // $XDG_STATE_HOME/housemouse (an absolute one only), else ~/.local/state/housemouse.
    static std::string Folder(const std::string& dataDirOption);

    // Moves the last runs' files one place up (housemouse.log -> housemouse.1.log ..., the oldest dropped) and
    // starts this run's with `firstLine` (what run it is); lines at `level` and above go to it until Close. False
    // and a reason when it cannot.
    bool Open(const std::string& folder, LogLevel level, const std::string& firstLine, std::string& error);
    void Close();
    const std::string& path() const { return path_; }

private:
    std::shared_ptr<spdlog::logger> logger_;
    int sink_ = 0;
    std::string path_;
};
