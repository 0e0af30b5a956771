// What the game did, as records for the headless trace, and the registry of the state snapshot.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

class Trace {
public:
    using Sink = std::function<void(const std::string& kind, const nlohmann::json& fields)>;
    // No-op unless a sink is set (the headless harness sets one).
    static void Emit(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
    static bool enabled();
    static void SetSink(Sink sink);
    static void ClearSink();
    // Also handed every record, sink or not (tools that read the run as it goes, such as the level map).
    static int AddObserver(Sink observer);
    static void RemoveObserver(int id);
};

class Snapshot {
public:
    using Source = std::function<nlohmann::json()>;
    // A record shown in the snapshot under `name` (e.g. "GameData"); registering a name again replaces it.
    static void Register(const std::string& name, Source source);
    static void Unregister(const std::string& name);
    static nlohmann::json Take();
};
