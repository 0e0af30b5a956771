/*
 * Passes each record to one optional sink and then to the observers in order of their ids, and
 * separately builds the state snapshot by calling named sources. One mutex guards the sink and the
 * observer list, which live in function-local statics and so are created on first use.
 */
#include "platform/core/Trace.h"

#include <map>
#include <mutex>
#include <vector>

namespace {
std::mutex& traceMutex() {
    static std::mutex m;
    return m;
}
Trace::Sink& traceSink() {
    static Trace::Sink s;
    return s;
}
struct Observers {
    int nextId = 1;
    std::map<int, Trace::Sink> list;
};
Observers& observers() {
    static Observers o;
    return o;
}
std::map<std::string, Snapshot::Source>& sources() {
    static std::map<std::string, Snapshot::Source> s;
    return s;
}
} // namespace

// Copies the receivers under the lock and calls them after releasing it. The mutex is not
// recursive, so a receiver that emits or removes an observer would otherwise deadlock. An observer
// removed meanwhile may still get this record.
void Trace::Emit(const std::string& kind, nlohmann::json fields) {
    Sink sink;
    std::vector<Sink> watchers;
    {
        std::lock_guard lock(traceMutex());
        sink = traceSink();
        for (auto& [id, o] : observers().list) watchers.push_back(o);
    }
    if (sink) sink(kind, fields);
    for (auto& w : watchers) w(kind, fields);
}

bool Trace::enabled() {
    std::lock_guard lock(traceMutex());
    return static_cast<bool>(traceSink()) || !observers().list.empty();
}

int Trace::AddObserver(Sink observer) {
    std::lock_guard lock(traceMutex());
    int id = observers().nextId++;
    observers().list[id] = std::move(observer);
    return id;
}

void Trace::RemoveObserver(int id) {
    std::lock_guard lock(traceMutex());
    observers().list.erase(id);
}

void Trace::SetSink(Sink sink) {
    std::lock_guard lock(traceMutex());
    traceSink() = std::move(sink);
}

void Trace::ClearSink() {
    SetSink(nullptr);
}

void Snapshot::Register(const std::string& name, Source source) {
    sources()[name] = std::move(source);
}

void Snapshot::Unregister(const std::string& name) {
    sources().erase(name);
}

nlohmann::json Snapshot::Take() {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [name, src] : sources()) {
        // A source that throws a standard exception leaves an error entry under its name, and the
        // others are still collected.
        try {
            out[name] = src();
        } catch (const std::exception& e) {
            out[name] = {{"error", e.what()}};
        }
    }
    return out;
}
