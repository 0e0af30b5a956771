#include "platform/core/Trace.h"

#include <map>
#include <mutex>

namespace {
std::mutex& traceMutex() {
    static std::mutex m;
    return m;
}
Trace::Sink& traceSink() {
    static Trace::Sink s;
    return s;
}
std::map<std::string, Snapshot::Source>& sources() {
    static std::map<std::string, Snapshot::Source> s;
    return s;
}
} // namespace

void Trace::Emit(const std::string& kind, nlohmann::json fields) {
    Sink sink;
    {
        std::lock_guard lock(traceMutex());
        sink = traceSink();
    }
    if (sink) sink(kind, fields);
}

bool Trace::enabled() {
    std::lock_guard lock(traceMutex());
    return static_cast<bool>(traceSink());
}

void Trace::SetSink(Sink sink) {
    std::lock_guard lock(traceMutex());
    traceSink() = std::move(sink);
}

void Trace::ClearSink() { SetSink(nullptr); }

void Snapshot::Register(const std::string& name, Source source) { sources()[name] = std::move(source); }

void Snapshot::Unregister(const std::string& name) { sources().erase(name); }

nlohmann::json Snapshot::Take() {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [name, src] : sources()) {
        try {
            out[name] = src();
        } catch (const std::exception& e) {
            out[name] = {{"error", e.what()}};
        }
    }
    return out;
}
