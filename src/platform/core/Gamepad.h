// A game controller in plain form, fed by the window (SDL's game-controller API) or a headless script: its
// buttons read as keys of the Input facade ("Pad A", "Pad B", "Pad X", "Pad Y", "Pad Start", "Pad Back",
// "Pad LB", "Pad RB", "Pad Up", "Pad Down", "Pad Left", "Pad Right"), its sticks as the axes
// "Pad Left X"/"Pad Left Y" and "Pad Right X"/"Pad Right Y"; the right stick also turns the view through the
// "Mouse X"/"Mouse Y" axes.
#pragma once

#include "platform/core/Math.h"

#include <string>
#include <string_view>

namespace Gamepad {
enum class Stick { Left, Right };

// A button name of the script and the window ("a", "b", "x", "y", "start", "back", "lb", "rb", "up", "down",
// "left", "right") as its Input key, or empty when it is none of them.
std::string KeyOf(std::string_view button);
// False for an unknown button name.
bool SetButton(std::string_view button, bool down);
// Each axis in [-1, 1], clamped to length 1; a small deflection reads as 0.
void SetStick(Stick stick, Vector2 value);
Vector2 stick(Stick stick);
// How far a full right stick turns the view per second, in "Mouse X" units (0.1 per dragged pixel).
inline constexpr float kLookPerSecond = 90.0f;

// A pad came or went. Losing the last pad releases its buttons and sticks and marks this frame.
void Connected();
void Disconnected();
int connectedCount();
// True in the frame in which a pad was lost (until the end of that frame's step).
bool lostThisFrame();
// Whether the pad was the last device the player used (a button or stick after any key or pointer press; the
// Input facade reports those).
bool lastUsed();
void NoteOtherDevice();

// The engine's frame: turns the right stick into this frame's look, and ends the frame's marks.
void BeginFrame(float unscaledDt);
void EndFrame();
void Reset();
} // namespace Gamepad
