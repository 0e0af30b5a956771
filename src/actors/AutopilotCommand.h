// The `autopilot LEVEL` and `walkto X Z [TIMEOUT]` script commands. Header-only on purpose: it uses the app's script
// command table, so it is registered from the game binary's own entry point, which links the app library.
#pragma once

#include "actors/Autopilot.h"
#include "platform/app/ScriptCommands.h"
#include "platform/core/Time.h"
#include "platform/ui/VariableJoystick.h"

#include <cstdlib>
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
    // Steers the mouse with the held joystick straight toward the ground point (x, z), as a thumb on the stick
    // would, and lets go there. No path finding: give points in plain sight of each other.
    ScriptCommands::Register(
        "walkto",
        [](const std::vector<std::string>& args) {
            ScriptCommandResult r;
            Vector3 goal(std::strtof(args[0].c_str(), nullptr), 0.0f, std::strtof(args[1].c_str(), nullptr));
            double timeout = args.size() > 2 ? std::strtod(args[2].c_str(), nullptr) : 30.0;
            double giveUp = Time::unscaledTime() + timeout - 0.05;
            // Polled before every frame: each poll points the stick anew from where the mouse stands. Short of
            // the timeout it lets go, so a walk that fails leaves no stick held.
            r.until = [goal, giveUp] {
                if (Time::unscaledTime() >= giveUp) {
                    VariableJoystick::SetHeldAll(Vector2(0.0f));
                    return false;
                }
                return Autopilot::StickToward(goal);
            };
            r.timeout = timeout;
            return r;
        },
        [](const std::vector<std::string>& args) -> std::string {
            if (args.size() < 2 || args.size() > 3) return "walkto needs X Z and an optional timeout";
            for (const std::string& a : args) {
                char* end = nullptr;
                std::strtod(a.c_str(), &end);
                if (a.empty() || *end != '\0') return "walkto: '" + a + "' is not a number";
            }
            return {};
        });
}
