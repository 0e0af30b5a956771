// One pointer event from the player (the window, or a recorded session's `pointer` line) into the game.
#pragma once

#include "platform/core/Input.h"

class PointerDelivery {
public:
    // A full-screen ad owns the screen: its close button takes a press, nothing below sees the pointer.
    static void Deliver(const PointerEvent& e);
};
