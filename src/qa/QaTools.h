// The QA tools of the game binary: the route in the trace, the `map FILE.png` script command and `--map FILE.png`
// (the level map drawn when the run ends). Registered from the binary's entry point, which links the app.
#pragma once

#include <string>

// Call from the scene-registration hook, after the command line is known.
void RegisterQaTools();
// Checks the QA options before anything runs; false with a message ends the run as a bad command line.
bool CheckQaOptions(std::string& error);
// After the quit lifecycle: false with a message when `--map` was given and no map was written (no level in play
// at the end, a failed write).
bool CheckQaOutputs(std::string& error);
