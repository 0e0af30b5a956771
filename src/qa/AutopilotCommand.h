// The autopilot's ways in: the `autopilot LEVEL` and `walkto X Z [TIMEOUT]` script commands and the
// `--autopilot LEVEL` option. main registers them; nothing else creates the autopilot.
#pragma once

// Registers the two commands and installs the autopilot's first-frame start (Autopilot::Install). Once per run,
// before the script is read.
void RegisterAutopilotCommand();
