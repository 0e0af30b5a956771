// The command line's options, each declared once: the parser reads the table, and --help and the man page are
// printed from it. The engine declares its own here; the game declares its own the same way (AppHooks).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct OptionSpec {
    enum class Group { Engine, Window, Game, Tool };

    OptionSpec(std::string name_, std::string value_, std::string description_, Group group_ = Group::Engine,
               std::string env_ = {}, char shortName_ = 0, bool hidden_ = false)
        : name(std::move(name_)), value(std::move(value_)), description(std::move(description_)), group(group_),
          env(std::move(env_)), shortName(shortName_), hidden(hidden_) {}

    std::string name;        // without the dashes
    std::string value;       // the placeholder of its value ("DIR", "N"); empty for a flag
    std::string description; // one line, lower case, no full stop
    Group group;
    std::string env; // the environment variable read when the option is not given, if any
    char shortName;  // a one-letter form ('h' for -h)
    bool hidden;     // for the build itself, not for players: left out of --help and the man page
};

namespace OptionTable {
// The engine's options and its window's, in the order --help lists them.
const std::vector<OptionSpec>& Engine();
const char* GroupName(OptionSpec::Group group);
// The first of `table` named `name`, else nullptr.
const OptionSpec* Find(const std::vector<OptionSpec>& table, const std::string& name);
} // namespace OptionTable
