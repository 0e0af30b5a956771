/*
 * Passes each record to one sink and to numbered observers, and builds a state snapshot by calling
 * sources registered by name. Emit copies the callbacks under the mutex and calls them after
 * releasing it, so a callback may itself emit or add and remove observers without locking the
 * mutex twice. Both registries live in one engine-context part that Reset empties.
 */
#include "platform/core/Trace.h"

#include "platform/core/EngineContext.h"

#include <map>
#include <mutex>
#include <vector>

namespace {
struct Records final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Observers;
    std::mutex mutex;
    Trace::Sink sink;
    int nextObserver = 1; // goes on over a reset: an old id never removes a newer observer
    std::map<int, Trace::Sink> observers;
    std::map<std::string, Snapshot::Source> sources;
    void Reset() override {
        // The old callbacks are swapped out under the lock and destroyed after its release, when
        // these locals go out of scope: a captured object whose destructor calls Trace would
        // otherwise meet a mutex that is already held.
        Trace::Sink oldSink;
        std::map<int, Trace::Sink> oldObservers;
        std::map<std::string, Snapshot::Source> oldSources;
        {
            std::lock_guard lock(mutex);
            oldSink.swap(sink);
            oldObservers.swap(observers);
            oldSources.swap(sources);
        }
    }
};
Records& records() {
    return EngineContext::Get<Records>();
}
std::mutex& traceMutex() {
    return records().mutex;
}
Trace::Sink& traceSink() {
    return records().sink;
}
} // namespace

void Trace::Emit(const std::string& kind, nlohmann::json fields) {
    Sink sink;
    std::vector<Sink> watchers;
    {
        // The copies fix who gets this record: an observer removed by an earlier callback is still
        // handed it.
        std::lock_guard lock(traceMutex());
        sink = traceSink();
        for (auto& [id, o] : records().observers) watchers.push_back(o);
    }
    if (sink) sink(kind, fields);
    for (auto& w : watchers) w(kind, fields);
}

bool Trace::enabled() {
    std::lock_guard lock(traceMutex());
    return static_cast<bool>(traceSink()) || !records().observers.empty();
}

int Trace::AddObserver(Sink observer) {
    std::lock_guard lock(traceMutex());
    int id = records().nextObserver++;
    records().observers[id] = std::move(observer);
    return id;
}

void Trace::RemoveObserver(int id) {
    std::lock_guard lock(traceMutex());
    records().observers.erase(id);
}

void Trace::SetSink(Sink sink) {
    std::lock_guard lock(traceMutex());
    traceSink() = std::move(sink);
}

void Trace::ClearSink() {
    SetSink(nullptr);
}

void Snapshot::Register(const std::string& name, Source source) {
    records().sources[name] = std::move(source);
}

void Snapshot::Unregister(const std::string& name) {
    records().sources.erase(name);
}

nlohmann::json Snapshot::Take() {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [name, src] : records().sources) {
        try {
            out[name] = src();
        } catch (const std::exception& e) {
            // A failing source leaves an error object under its own name, and the rest are still
            // taken.
            out[name] = {{"error", e.what()}};
        }
    }
    return out;
}
