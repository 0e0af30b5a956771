// Pointer routing: taps and drags at screen points go to the topmost active raycast-target element of the
// topmost canvas; moves of a pointer no element took (a look drag) become the "Mouse X" and "Mouse Y" axes, and
// the same moves in pixels the "Look Drag X" and "Look Drag Y" axes. The right mouse button presses nothing: its
// drags are look drags wherever they start.
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

#include <functional>
#include <string>

class Graphic;
class GameObject;

class UiInput {
public:
    // Registers the Input-phase hook that consumes the frame's pointer events. Call again after
    // Engine::Reset (hooks are cleared there).
    static void Install();
    static void Uninstall();

    // A whole tap (down and up) at screen pixels; returns "ok", "missed" (nothing pressable there),
    // "not-interactable" or "blocked". Runs at once.
    static std::string TapAt(Vector2 screenPoint);
    // Presses the active button of that object name by tapping the centre of its rectangle:
    // "ok" | "not-found" | "not-interactable" | "blocked" (the blocker, no active EventSystem, or another
    // element on top of it).
    static std::string TapByName(const std::string& name);

    // The topmost element a tap at this point would hit, or nullptr.
    static Graphic* RaycastTop(Vector2 screenPoint);
    // While this returns true every tap is "blocked" (a full-screen ad overlay).
    static void SetBlocker(std::function<bool()> blocker);
    static bool blocked();
    // Screen pixels to "Mouse X" / "Mouse Y" units (default 0.1).
    static void SetMouseSensitivity(float perPixel);
    // Whether a pointer that pressed on no element (a look drag) is held down now.
    static bool lookHeld();
    // Where a press on no element starts a look drag, in fractions of the screen (x, y, width, height from the
    // bottom-left; the whole screen by default). Presses elsewhere on no element do nothing; the right button
    // looks from anywhere.
    static void SetLookArea(const Rect& fractions);

    // Handles one pointer event now (the Input hook calls this for every event of the frame).
    static void HandlePointerDown(Vector2 p, int id);
    static void HandlePointerMove(Vector2 p, int id);
    static void HandlePointerUp(Vector2 p, int id);
    static void ProcessFrame();
    static void Reset();
};
