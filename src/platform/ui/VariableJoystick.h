// The on-screen stick: a pointer drag on its background (or the keyboard arrows/WASD) gives a direction in
// [-1, 1] on each axis; a script can hold it at a value.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

#include <string>
#include <vector>

enum class JoystickType { Fixed, Floating };

class VariableJoystick : public Component {
    HM_COMPONENT(VariableJoystick)
    float deadZone = 0.0f;    // a deflection below this length reads as 0
    float handleRange = 1.0f; // the handle moves up to this many background radii
    JoystickType joystickType = JoystickType::Fixed;
    bool keyboard = true; // the keys below count while no pointer or hold drives the stick
    // The `Input` keys that push the stick each way (any one of a list does).
    struct Keys {
        std::vector<std::string> up{"Up", "W"}, down{"Down", "S"}, left{"Left", "A"}, right{"Right", "D"};
    };
    Keys keys;
    Ref<RectTransform> background; // the area that catches the drag; this object's RectTransform when unset
    Ref<RectTransform> handle;     // moved to show the deflection

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    Vector2 Direction() const;

    // Pointer handling (called by UiInput for a pointer that went down on the stick).
    void OnPointerDown(Vector2 screenPoint);
    void OnDrag(Vector2 screenPoint);
    void OnPointerUp();
    bool dragging() const { return dragging_; }

    // Holds the stick at a value (clamped to length 1); (0, 0) releases it.
    void SetHeld(Vector2 value);
    // A hold shared by every joystick, now and in scenes loaded later (the harness `stick` command).
    static void SetHeldAll(Vector2 value);
    static Vector2 heldAll();

    void Update() override;

private:
    Vector2 FromPointer(Vector2 screenPoint) const;
    Vector2 ApplyDeadZone(Vector2 v) const;
    Vector2 KeyboardInput() const;
    void PlaceHandle(Vector2 v);
    RectTransform* backgroundRect() const;

    Vector2 drag_{0.0f};
    Vector2 held_{0.0f};
    bool dragging_ = false;
    bool heldSet_ = false;
    Vector2 restPosition_{0.0f};
    bool restSaved_ = false;
};
