// Game controllers in the window: SDL's game-controller API (with SDL's own mapping database, and any mappings
// in SDL_GAMECONTROLLERCONFIG) opened as they are plugged in, their events fed to the Gamepad facade.
#pragma once

namespace GamepadDevices {
// Opens the controllers already plugged in and takes their events at the start of every frame (an Events hook,
// before the window's). False (with a warning) when SDL offers no controller support.
bool Open();
// Takes the controller events waiting in SDL's queue.
void Poll();
void Close();
} // namespace GamepadDevices
