// Key names between the forms they take: SDL's own ("Left Ctrl", "PrintScreen"), kept in stored settings, and
// the `Input` facade's key names, as the window feeds them ("Left Ctrl", "Printscreen").
#pragma once

#include <string>
#include <string_view>

namespace KeyNames {
// The `Input` key a window key name arrives as ("left shift" -> "Left Shift").
std::string FromWindow(std::string_view windowKey);
// The `Input` key of a name SDL knows in any case ("left ctrl", "Left Ctrl"); empty for a name it does not know.
std::string InputKey(std::string_view sdlName);
// SDL's own name of an `Input` key ("Printscreen" -> "PrintScreen"); empty when SDL knows no such key.
std::string SdlName(std::string_view inputKey);
} // namespace KeyNames
