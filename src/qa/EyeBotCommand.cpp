#include "qa/EyeBotCommand.h"

#include "platform/app/ScriptCommands.h"
#include "qa/EyeBot.h"

#include <string>
#include <vector>

void RegisterEyeBotCommand() {
    EyeBot::Install();
    ScriptCommands::Register({
        .name = "eyebot",
        .forms = {{"eyebot LEVEL [sprint]",
                   "Lets the eye-bot (a player who sees only the screen) play level LEVEL (0 to 9) from whatever scene "
                   "shows, walking or with `sprint` sprinting; waits for its outcome (the `EyeBot` record)."}},
        .check = [](const std::vector<std::string>& args) -> std::string {
            if (args.empty() || args.size() > 2 || args[0].size() != 1 || args[0][0] < '0' || args[0][0] > '9')
                return "eyebot needs one level number from 0 to 9 and an optional `sprint`";
            if (args.size() == 2 && args[1] != "sprint") return "eyebot: '" + args[1] + "' is not `sprint`";
            return {};
        },
        .run =
            [](ScriptCall& call) {
                ScriptCommandResult r;
                EyeBot::Begin(call.args[0][0] - '0', call.args.size() == 2, false);
                r.until = [] { return EyeBot::current() && EyeBot::current()->done(); };
                r.timeout = 1800.0;
                return r;
            },
    });
}
