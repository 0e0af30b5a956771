/*
 * Keeps two sets of script commands, the built-in ones in a static vector and the added ones in a
 * map held by EngineContext, and looks names up across both. Register refuses built-in names, so a
 * name is never in both sets. The Markdown help is generated from the same declarations.
 */
#include "platform/app/ScriptCommands.h"

#include "platform/app/BuiltInScriptCommands.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"

#include <cmath>
#include <map>

namespace {
// The commands the game and the QA tools added, by name.
struct Added {
    std::map<std::string, ScriptCommandDecl> byName;
};
std::map<std::string, ScriptCommandDecl>& registered() {
    return EngineContext::Value<Added>().byName;
}

// A table cell: a `|` inside it would end the cell.
std::string Cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}
} // namespace

int64_t ScriptCall::FramesFor(double seconds, int fps) {
    // The small subtraction absorbs rounding: 0.07 s at 100 fps multiplies to slightly over 7 and
    // would otherwise become 8 frames. A real fraction still rounds up, so 0.51 s at 60 fps, 30.6
    // frames, gives 31.
    double frames = std::ceil(seconds * (fps > 0 ? fps : 60) - 1e-6);
    // Written as a negated comparison so that NaN takes this branch too and never reaches the
    // cast.
    if (!(frames < static_cast<double>(kForeverFrames))) return kForeverFrames;
    return static_cast<int64_t>(frames);
}

std::string ScriptCommandDecl::Usage() const {
    std::string out;
    for (const auto& f : forms) out += (out.empty() ? "" : " | ") + f.usage;
    return out;
}

const std::vector<ScriptCommandDecl>& ScriptCommands::BuiltIn() {
    static const std::vector<ScriptCommandDecl> commands = BuiltInScriptCommands();
    return commands;
}

bool ScriptCommands::IsBuiltIn(const std::string& name) {
    for (const auto& c : BuiltIn())
        if (c.name == name) return true;
    return false;
}

void ScriptCommands::Register(ScriptCommandDecl command) {
    if (IsBuiltIn(command.name)) {
        Log::Error("Script command '" + command.name + "' is built in and cannot be replaced");
        return;
    }
    std::string name = command.name;
    // Replacing an entry keeps its place in the map, so a pointer Find returned earlier now shows
    // the new declaration.
    registered()[name] = std::move(command);
}

// A pointer to a built-in command lasts until the program exits, one to a registered command only
// until Clear.
const ScriptCommandDecl* ScriptCommands::Find(const std::string& name) {
    for (const auto& c : BuiltIn())
        if (c.name == name) return &c;
    auto it = registered().find(name);
    return it == registered().end() ? nullptr : &it->second;
}

std::vector<const ScriptCommandDecl*> ScriptCommands::Registered() {
    std::vector<const ScriptCommandDecl*> out;
    for (const auto& [name, c] : registered()) out.push_back(&c);
    return out;
}

void ScriptCommands::Clear() {
    registered().clear();
}

std::string ScriptCommands::Table(const std::vector<const ScriptCommandDecl*>& commands) {
    std::string out = "| Command | Effect |\n|---|---|\n";
    for (const auto* c : commands)
        for (const auto& f : c->forms) out += "| `" + Cell(f.usage) + "` | " + Cell(f.effect) + " |\n";
    return out;
}

std::string ScriptCommands::Help() {
    std::vector<const ScriptCommandDecl*> engine;
    for (const auto& c : BuiltIn()) engine.push_back(&c);
    std::string out = Table(engine);
    auto game = Registered();
    if (!game.empty()) out += "\nThe game adds these commands:\n\n" + Table(game);
    return out;
}
