// The longest run the harness plays. `--max-seconds` and every wait a script holds stay within it, so a number
// meant as "for ever" is refused when it is read instead of leaving a run that never ends.
#pragma once

namespace RunLimits {
// A day of game time.
inline constexpr double kMaxSeconds = 86400.0;
inline constexpr int kMaxFps = 1000;
// The most frames a run of kMaxSeconds at kMaxFps steps.
inline constexpr long long kMaxFrames = static_cast<long long>(kMaxSeconds) * kMaxFps;
} // namespace RunLimits
