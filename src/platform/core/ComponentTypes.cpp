/*
 * Maps type names to factory functions in one sorted table, filled through Register and read by
 * Has, Create and Names.
 */
#include "platform/core/ComponentTypes.h"

#include "platform/core/Log.h"

#include <map>

namespace {
// Filled before main by the types' own registrations; a function-local table is ready for the first of them.
std::map<std::string, ComponentTypes::Factory, std::less<>>& Table() {
    // The transparent comparison lets lookups take a string_view without building a string.
    static std::map<std::string, ComponentTypes::Factory, std::less<>> table;
    return table;
}
} // namespace

void ComponentTypes::Register(const std::string& name, Factory make) {
    if (name.empty() || !make) {
        Log::Error("Component types: a type needs a name and a factory");
        return;
    }
    auto [it, added] = Table().emplace(name, make);
    // emplace leaves an existing entry untouched. Registering the same factory again under its
    // name passes silently; only a different one is reported.
    if (!added && it->second != make)
        Log::Error("Component types: '" + name + "' is registered already as another type; the first one stays");
}

bool ComponentTypes::Has(std::string_view name) {
    return Table().find(name) != Table().end();
}

std::unique_ptr<Component> ComponentTypes::Create(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
}

std::vector<std::string> ComponentTypes::Names() {
    std::vector<std::string> out;
    for (const auto& [name, make] : Table()) out.push_back(name);
    return out;
}
