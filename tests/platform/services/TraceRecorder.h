// Collects Trace records while it lives (the trace is off otherwise).
#pragma once

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <vector>

class TraceRecorder {
public:
    struct Record {
        std::string kind;
        nlohmann::json fields;
    };
    TraceRecorder();
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    std::vector<Record> records() const;
    std::vector<nlohmann::json> Of(const std::string& kind) const;

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
};
