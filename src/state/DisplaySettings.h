// The player's display choices, kept in the preference store: the UI scale, captions for the sounds that matter
// and reduced motion. Read once at start (a damaged value is refused with one warning) and applied at once when
// changed.
#pragma once

namespace DisplaySettings {
inline constexpr const char* UiScaleKey = "UiScale";
inline constexpr const char* CaptionsKey = "Captions";
inline constexpr const char* ReducedMotionKey = "ReducedMotion";
inline constexpr int kMinUiScale = 75;
inline constexpr int kMaxUiScale = 200;
inline constexpr int kUiScaleStep = 25;

// Reads the stored values and applies the UI scale to every canvas.
void Load();

int UiScale(); // percent
void SetUiScale(int percent);
bool Captions();
void SetCaptions(bool on);
bool ReducedMotion();
void SetReducedMotion(bool on);
} // namespace DisplaySettings
