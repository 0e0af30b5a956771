// Keys, named axes and pointer events of the frame, fed by the window or the headless script.
#pragma once

#include "platform/core/Math.h"

#include <string>
#include <vector>

struct PointerEvent {
    enum class Type { Down, Move, Up } type = Type::Down;
    Vector2 position{0.0f}; // screen pixels from the bottom-left corner
    int id = 0;             // the mouse's buttons below 0, touches from 0 up
    static constexpr int kLeftButton = -1;
    static constexpr int kRightButton = -2;
    static constexpr int kMiddleButton = -3;
};

class Input {
public:
    static bool GetKey(const std::string& name);
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);
    // Every key that went down this frame, in name order (a key capture waits for the next one).
    static std::vector<std::string> KeysDownThisFrame();
    // Named axes ("Horizontal", "Vertical", "Mouse X"); per-frame axes are cleared every frame.
    static float GetAxis(const std::string& name);
    static Vector2 mousePosition();
    static bool pointerHeld();

    // Feeding, by the app or the harness.
    static void SetKey(const std::string& name, bool down);
    static void SetAxis(const std::string& name, float value);
    static void AddAxisDelta(const std::string& name, float delta); // e.g. "Mouse X" this frame
    static void QueuePointer(const PointerEvent& e);
    // Engine use: pointer events of this frame (taken once by the UI routing).
    static std::vector<PointerEvent> TakePointerEvents();
    static void EndFrame();
    // While suspended (the game is covered or in the background) keys read as up and axes as 0; what is fed
    // meanwhile is kept, so a key still held when it ends reads as held again.
    static void SetSuspended(bool suspended);
    static void Reset();
};
