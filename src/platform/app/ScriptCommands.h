// Commands that game code adds to the headless script language (e.g. `autopilot LEVEL`), without the app
// knowing any game header.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ScriptCommandResult {
    // Empty when the command was fine; otherwise written to the trace as an `error` record.
    std::string error;
    // When set, the command finishes only once this returns true (polled once a frame, before the frame).
    std::function<bool()> until;
    // Give up waiting after this many seconds of unscaled time (an `error` record); none waits forever.
    std::optional<double> timeout;
};

class ScriptCommands {
public:
    using Handler = std::function<ScriptCommandResult(const std::vector<std::string>& args)>;
    // Checks the arguments when the script is read; returns an error text, empty when fine.
    using Validator = std::function<std::string(const std::vector<std::string>& args)>;

    // Registering a name again replaces it. Built-in command names cannot be replaced.
    static void Register(const std::string& name, Handler handler, Validator validator = {});
    static bool Has(const std::string& name);
    static const Handler* FindHandler(const std::string& name);
    static const Validator* FindValidator(const std::string& name);
    static void Clear();
};
