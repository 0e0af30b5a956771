// What the sound libraries print themselves (ALSA's configuration errors, SDL's log) goes to our log at debug,
// not to the terminal: on a machine without a sound device they say the same as our one warning, at length.
#pragma once

namespace AudioNoise {
// Before SDL's audio starts; again is harmless.
void RouteToLog();
} // namespace AudioNoise
