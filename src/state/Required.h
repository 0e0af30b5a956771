// A process-wide object that the caller cannot do its job without: a missing one is an error line, written once
// per object and place (not once a frame), instead of a silent skip. Where a missing one is normal (a scene that
// has none, shutdown order, a test's partial scene) the caller keeps its quiet check instead.
#pragma once

#include "platform/core/Log.h"

#include <string_view>

// Writes "`what` is missing (`where`)" at error level, as from the caller's line, the first time this pair is
// reported.
void ReportMissing(std::string_view what, std::string_view where, LogSourceLocation at = LogSourceLocation::current());
// Forgets what was reported (tests; a fresh process starts there anyway).
void ResetMissingReports();

// T's live `instance`, or nullptr after reporting it missing at `where`.
template <class T> T* Required(std::string_view where, LogSourceLocation at = LogSourceLocation::current()) {
    if (auto* live = T::instance.get()) return live;
    ReportMissing(T::StaticType().name, where, at);
    return nullptr;
}
