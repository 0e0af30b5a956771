/*
 * Gives the stick's direction from the first source that is active: the shared hold, this stick's
 * own hold, a pointer drag, the pad's left stick, then the keyboard. Pointer calls go down, drag,
 * up and keep the result in drag_, while Update moves the handle for the other sources. Directions
 * are limited to length 1 and pass the dead zone.
 */
#include "platform/ui/VariableJoystick.h"

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"

#include <cmath>

namespace {
// A hold of every stick at once (SetHeldAll).
struct HeldAll {
    Vector2 value{0.0f};
};
Vector2& heldAllValue() {
    return EngineContext::Value<HeldAll>().value;
}

// Shortens long vectors and keeps their direction: (3, 4) becomes (0.6, 0.8). A NaN or infinite
// length gives zero, so bad input cannot spread into movement.
Vector2 ClampLength(Vector2 v) {
    float m = glm::length(v);
    if (!std::isfinite(m)) return Vector2(0.0f);
    return m > 1.0f ? v / m : v;
}
} // namespace

Vector2 VariableJoystick::Direction() const {
    if (const Vector2 all = heldAllValue(); all != Vector2(0.0f)) return ApplyDeadZone(all);
    if (heldSet_) return ApplyDeadZone(held_);
    // The dead zone was already applied in FromPointer.
    if (dragging_) return drag_;
    // The pad's left stick drives every stick, like a hold.
    if (Vector2 pad(Input::GetAxis("Pad Left X"), Input::GetAxis("Pad Left Y")); pad != Vector2(0.0f))
        return ApplyDeadZone(pad);
    if (keyboard) return ApplyDeadZone(KeyboardInput());
    return Vector2(0.0f);
}

Vector2 VariableJoystick::ApplyDeadZone(Vector2 v) const {
    v = ClampLength(v);
    // Values past the dead zone are not rescaled: with 0.2, a push of 0.1 reads 0 and one of 0.3
    // stays 0.3.
    return glm::length(v) < deadZone ? Vector2(0.0f) : v;
}

Vector2 VariableJoystick::KeyboardInput() const {
    const auto any = [](const std::vector<std::string>& names) {
        for (const std::string& n : names)
            if (Input::GetKey(n)) return true;
        return false;
    };
    // Opposite keys cancel out, and a diagonal (1, 1) is shortened to about (0.71, 0.71).
    float x = 0.0f, y = 0.0f;
    if (any(keys.right)) x += 1.0f;
    if (any(keys.left)) x -= 1.0f;
    if (any(keys.up)) y += 1.0f;
    if (any(keys.down)) y -= 1.0f;
    return ClampLength(Vector2(x, y));
}

RectTransform* VariableJoystick::backgroundRect() const {
    if (background) return background.get();
    return GetComponent<RectTransform>();
}

Vector2 VariableJoystick::FromPointer(Vector2 p) const {
    auto* bg = backgroundRect();
    if (!bg) return Vector2(0.0f);
    Rect r = bg->ScreenRect();
    Vector2 radius(r.width * 0.5f, r.height * 0.5f);
    // An empty rectangle would divide by zero below.
    if (radius.x <= 0.0f || radius.y <= 0.0f) return Vector2(0.0f);
    return ApplyDeadZone((p - r.center()) / radius);
}

void VariableJoystick::OnPointerDown(Vector2 p) {
    auto* bg = backgroundRect();
    if (joystickType == JoystickType::Floating && bg) {
        // Saved once only, so a later touch cannot record a moved position as the resting place.
        if (!restSaved_) {
            restPosition_ = bg->anchoredPosition;
            restSaved_ = true;
        }
        // The stick comes to the finger; the first touch reads as centred.
        bg->SetScreenPosition(Vector3(p.x - (bg->pivot.x - 0.5f) * bg->ScreenRect().width,
                                      p.y - (bg->pivot.y - 0.5f) * bg->ScreenRect().height, 0.0f));
    }
    dragging_ = true;
    OnDrag(p);
}

void VariableJoystick::OnDrag(Vector2 p) {
    if (!dragging_) return;
    drag_ = FromPointer(p);
    PlaceHandle(drag_);
}

void VariableJoystick::OnPointerUp() {
    dragging_ = false;
    drag_ = Vector2(0.0f);
    PlaceHandle(drag_);
    if (joystickType == JoystickType::Floating && restSaved_) {
        if (auto* bg = backgroundRect()) bg->anchoredPosition = restPosition_;
    }
}

void VariableJoystick::SetHeld(Vector2 value) {
    held_ = ClampLength(value);
    // Judged after clamping, so a non-finite value also releases the hold.
    heldSet_ = held_ != Vector2(0.0f);
}

void VariableJoystick::SetHeldAll(Vector2 value) {
    heldAllValue() = ClampLength(value);
}

Vector2 VariableJoystick::heldAll() {
    return heldAllValue();
}

// For a background 200 units wide and a handleRange of 1, a deflection of 0.5 puts the handle 50
// units from its anchor.
void VariableJoystick::PlaceHandle(Vector2 v) {
    if (!handle) return;
    auto* bg = backgroundRect();
    if (!bg) return;
    // Handle offset in the background's own units: its half size times the deflection.
    handle->anchoredPosition = v * (bg->sizeDelta * 0.5f) * handleRange;
}

void VariableJoystick::Update() {
    // During a drag OnDrag has already placed the handle.
    if (!dragging_) PlaceHandle(Direction());
}
