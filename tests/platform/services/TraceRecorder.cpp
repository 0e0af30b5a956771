/*
 * Registers a sink that appends each trace record to records_ and removes it on destruction, since
 * the sink captures this. The mutex lets records arrive on other threads while a test reads
 * copies.
 */
#include "TraceRecorder.h"

#include "platform/core/Trace.h"

TraceRecorder::TraceRecorder() {
    Trace::SetSink([this](const std::string& kind, const nlohmann::json& fields) {
        std::lock_guard lock(mutex_);
        records_.push_back({kind, fields});
    });
}

TraceRecorder::~TraceRecorder() {
    Trace::ClearSink();
}

std::vector<TraceRecorder::Record> TraceRecorder::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<nlohmann::json> TraceRecorder::Of(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> out;
    for (const auto& r : records_)
        if (r.kind == kind) out.push_back(r.fields);
    return out;
}
