// The engine's own script commands (waits, taps, the joystick, keys, the pad, ads, checks), declared in the order
// the docs list them; `ads` is declared in AdsScriptCommand.
#pragma once

#include "platform/app/ScriptCommands.h"

#include <vector>

std::vector<ScriptCommandDecl> BuiltInScriptCommands();
