// The `ads` script command: how the simulated ad networks answer initialisation and loads, and what the viewer
// does with a full-screen ad.
#pragma once

#include "platform/app/ScriptCommands.h"

ScriptCommandDecl AdsScriptCommand();
