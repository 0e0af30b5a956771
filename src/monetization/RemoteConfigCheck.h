// The operator's check of a remote ad document (`--check-remote-config FILE|URL`): what the game would make of
// it, one line per field, read by the game's own reader. It starts nothing of the game.
#pragma once

#include "monetization/RemoteAdReading.h"

#include <ostream>
#include <string>

namespace RemoteConfigCheck {

constexpr const char* kOption = "check-remote-config";
// Its line in --help; the exit codes are in the manual page's and the operators' notes.
constexpr const char* kDescription = "read a remote ad document as the game would, field by field, and exit";

// Exit codes: every field taken as written, some fall back, the document refused whole (or not to be had).
constexpr int kAllTaken = 0;
constexpr int kSomeFallBack = 1;
constexpr int kRefused = 2;

// A file's text as the fetch would bring it: over the fetch's size cap it fails as too large.
HttpResponse ReadFile(const std::string& path);
// Reads SOURCE (an address with "://" is fetched with the game's client and limits, anything else is a file),
// prints the lines and the summary to `out` and returns the exit code.
int Run(const std::string& source, std::ostream& out);
// The lines and the summary of a reading; its exit code.
int Print(const RemoteAdReading& reading, std::ostream& out);

} // namespace RemoteConfigCheck
