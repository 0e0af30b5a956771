/*
 * Puts the eye-bot within reach of scripts: the command starts it and holds the script until its
 * run is finished, while Install handles the launch options.
 */
#include "qa/EyeBotCommand.h"

#include "platform/app/ScriptCommands.h"
#include "qa/EyeBot.h"
#include "qa/LevelNumber.h"

#include <string>
#include <vector>

void RegisterEyeBotCommand() {
    EyeBot::Install();
    ScriptCommands::Register({
        .name = "eyebot",
        .forms = {{"eyebot LEVEL [sprint]",
                   "Lets the eye-bot (a player who sees only the screen) play level LEVEL (0 for the first level "
                   "record) from whatever scene shows, walking or with `sprint` sprinting; waits for its outcome (the "
                   "`EyeBot` record)."}},
        .check = [](const std::vector<std::string>& args) -> std::string {
            if (args.empty() || args.size() > 2 || LevelNumber::Parse(args[0]) < 0)
                return "eyebot needs one level number " + LevelNumber::Range() + " and an optional `sprint`";
            if (args.size() == 2 && args[1] != "sprint") return "eyebot: '" + args[1] + "' is not `sprint`";
            return {};
        },
        .run =
            [](ScriptCall& call) {
                ScriptCommandResult r;
                // A second argument can only be `sprint`, since the check refuses anything else,
                // so the count alone decides.
                EyeBot::Begin(LevelNumber::Parse(call.args[0]), call.args.size() == 2, false);
                // Begin has just cleared the result, so an earlier run's outcome cannot end this
                // wait.
                r.until = [] { return EyeBot::current() && EyeBot::current()->done(); };
                r.timeout = 1800.0;
                return r;
            },
    });
}
