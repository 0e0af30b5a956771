// One parsed line of a headless script: its line number, command word and arguments.
#pragma once

#include <string>
#include <vector>

struct ScriptCommand {
    int line = 0;
    std::string name;              // "wait", "tap", "ads", a registered game command ...
    std::vector<std::string> args; // quotes removed
    std::string text;              // the line as written, for messages
};
