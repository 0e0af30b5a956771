#include "qa/AutopilotCommand.h"

#include "platform/app/ScriptCommands.h"
#include "platform/app/ScriptWords.h"
#include "platform/core/Time.h"
#include "platform/ui/VariableJoystick.h"
#include "qa/Autopilot.h"
#include "qa/LevelNumber.h"

#include <cstdlib>
#include <string>
#include <vector>

void RegisterAutopilotCommand() {
    Autopilot::Install();
    ScriptCommands::Register({
        .name = "autopilot",
        .forms = {{"autopilot LEVEL", "Lets the autopilot play level LEVEL (0 for the first level record) from "
                                      "whatever scene shows; waits for its outcome."}},
        .check = [](const std::vector<std::string>& args) -> std::string {
            if (args.size() != 1 || LevelNumber::Parse(args[0]) < 0)
                return "autopilot needs one level number " + LevelNumber::Range();
            return {};
        },
        .run =
            [](ScriptCall& call) {
                ScriptCommandResult r;
                Autopilot::Begin(LevelNumber::Parse(call.args[0]), false);
                r.until = [] { return Autopilot::current() && Autopilot::current()->done(); };
                r.timeout = 1800.0;
                return r;
            },
    });
    // Steers the mouse with the held joystick straight toward the ground point (x, z), as a thumb on the stick
    // would, and lets go there. No path finding: give points in plain sight of each other.
    ScriptCommands::Register({
        .name = "walkto",
        .forms = {{"walkto X Z [TIMEOUT]",
                   "In play, holds the joystick toward the ground point (X, Z) relative to the camera's heading, "
                   "re-aimed every frame, and lets go once the mouse is within 0.5 of it (default timeout 30 s; on a "
                   "timeout the stick is let go). A straight walk, no path finding: give points in plain sight of "
                   "each other."}},
        .check = [](const std::vector<std::string>& args) -> std::string {
            if (args.size() < 2 || args.size() > 3) return "walkto needs X Z and an optional timeout";
            for (const std::string& a : args) {
                char* end = nullptr;
                std::strtod(a.c_str(), &end);
                if (a.empty() || *end != '\0') return "walkto: '" + a + "' is not a number";
            }
            return args.size() == 3 ? script_words::Duration(args[2], "the walkto timeout") : std::string();
        },
        .run =
            [](ScriptCall& call) {
                const auto& args = call.args;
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
    });
}
