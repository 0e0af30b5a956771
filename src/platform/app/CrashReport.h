// A report a player can send after a crash (a fatal signal or an uncaught exception): the build, the signal, the
// crashing thread's stack with function names, the last log lines and the command line, in crash-<time>.txt
// beside the log. Nothing of it is ever sent anywhere by the game.
#pragma once

#include <string>
#include <vector>

namespace CrashReport {
// Keeps the last this many log lines for the report.
constexpr int kLogLines = 50;
constexpr const char* kMarkerName = "last-crash";

// Everything the handler writes is prepared here; the handler itself only copies bytes and calls what is safe
// in a signal handler (the names are looked up in a child process it forks).
void Install(const std::string& folder, const std::vector<std::string>& commandLine);
// Puts back the handlers that were there before Install.
void Uninstall();
// The trace file the `error` record of a crash goes to (-1: none).
void SetTraceFd(int fd);
// The report the last run left in `folder`, said once: empty when the last run did not crash.
std::string TakeLastCrash(const std::string& folder);
} // namespace CrashReport
