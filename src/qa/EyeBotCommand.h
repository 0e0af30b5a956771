// The eye-bot's ways in: the `eyebot LEVEL [sprint]` script command and the `--eyebot LEVEL` and
// `--eyebot-sprint LEVEL` options. main registers them; nothing else creates the eye-bot.
#pragma once

// Registers the command and installs the eye-bot's first-frame start (EyeBot::Install). Once per run, before the
// script is read.
void RegisterEyeBotCommand();
