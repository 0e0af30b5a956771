#include "platform/app/ScriptCommands.h"

#include "platform/core/Log.h"

#include <map>
#include <set>

namespace {
struct Entry {
    ScriptCommands::Handler handler;
    ScriptCommands::Validator validator;
};
std::map<std::string, Entry>& table() {
    static std::map<std::string, Entry> t;
    return t;
}
const std::set<std::string>& builtIns() {
    static const std::set<std::string> b = {"wait", "frames",     "until", "tap",     "tapat",  "stick",  "drag",
                                            "key",  "call",       "app",   "quit",    "state",  "expect", "ads",
                                            "log",  "screenshot", "step",  "pointer", "screen", "pad"};
    return b;
}
} // namespace

void ScriptCommands::Register(const std::string& name, Handler handler, Validator validator) {
    if (builtIns().count(name)) {
        Log::Error("Script command '" + name + "' is built in and cannot be replaced");
        return;
    }
    table()[name] = Entry{std::move(handler), std::move(validator)};
}

bool ScriptCommands::Has(const std::string& name) {
    return table().count(name) > 0;
}

const ScriptCommands::Handler* ScriptCommands::FindHandler(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second.handler;
}

const ScriptCommands::Validator* ScriptCommands::FindValidator(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second.validator;
}

void ScriptCommands::Clear() {
    table().clear();
}
