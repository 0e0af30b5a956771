/*
 * Logs a missing object once per pair of strings, remembering the logged pairs in one
 * mutex-guarded set until a reset clears it.
 */
#include "state/Required.h"

#include "platform/core/Log.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {
struct Reported {
    std::mutex mutex;
    std::set<std::pair<std::string, std::string>> pairs;
};
Reported& reported() {
    static Reported r;
    return r;
}
} // namespace

void ReportMissing(std::string_view what, std::string_view where, LogSourceLocation at) {
    Reported& r = reported();
    {
        std::lock_guard guard(r.mutex);
        if (!r.pairs.emplace(std::string(what), std::string(where)).second) return;
    }
    // Logged outside the lock, so logging that itself reports a missing object cannot deadlock.
    Log::Error(LogText(std::string(what) + " is missing (" + std::string(where) + ")", at));
}

void ResetMissingReports() {
    Reported& r = reported();
    std::lock_guard guard(r.mutex);
    r.pairs.clear();
}
