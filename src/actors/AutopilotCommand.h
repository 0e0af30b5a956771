// The `autopilot LEVEL` script command. Header-only on purpose: it uses the app's script command table, so it is
// registered from the game binary's own entry point, which links the app library.
#pragma once

#include "actors/Autopilot.h"
#include "platform/app/ScriptCommands.h"

#include <string>
#include <vector>

inline void RegisterAutopilotCommand() {
    ScriptCommands::Register(
        "autopilot",
        [](const std::vector<std::string>& args) {
            ScriptCommandResult r;
            Autopilot::Begin(args[0][0] - '0', false);
            r.until = [] { return Autopilot::current() && Autopilot::current()->done(); };
            r.timeout = 1800.0;
            return r;
        },
        [](const std::vector<std::string>& args) -> std::string {
            if (args.size() != 1 || args[0].size() != 1 || args[0][0] < '0' || args[0][0] > '9')
                return "autopilot needs one level number from 0 to 9";
            return {};
        });
}
