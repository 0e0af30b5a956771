/*
 * Keeps the input state that feeders write and callers read by name. Held keys and lasting axes
 * stay until fed again, while the down and up sets and the per-frame axes last until EndFrame,
 * which therefore has to run after the frame's readers. Suspension masks key and axis reads
 * without stopping the feeding.
 */
#include "platform/core/Input.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Gamepad.h"

#include <map>
#include <set>

namespace {
struct InputState {
    std::set<std::string> held, down, up;
    std::map<std::string, float> axes;
    std::map<std::string, float> frameAxes;
    std::vector<PointerEvent> pointers;
    Vector2 mouse{0.0f};
    bool pointerHeld = false;
    bool suspended = false;
};
InputState& in() {
    return EngineContext::Value<InputState>();
}
} // namespace

bool Input::GetKey(const std::string& name) {
    return !in().suspended && in().held.count(name) > 0;
}
bool Input::GetKeyDown(const std::string& name) {
    return !in().suspended && in().down.count(name) > 0;
}
bool Input::GetKeyUp(const std::string& name) {
    return !in().suspended && in().up.count(name) > 0;
}

std::vector<std::string> Input::KeysDownThisFrame() {
    if (in().suspended) return {};
    return {in().down.begin(), in().down.end()};
}

void Input::SetSuspended(bool suspended) {
    in().suspended = suspended;
}

float Input::GetAxis(const std::string& name) {
    auto& s = in();
    if (s.suspended) return 0.0f;
    // A per-frame value hides a lasting axis of the same name; the two are not summed.
    if (auto it = s.frameAxes.find(name); it != s.frameAxes.end()) return it->second;
    if (auto it = s.axes.find(name); it != s.axes.end()) return it->second;
    return 0.0f;
}

Vector2 Input::mousePosition() {
    return in().mouse;
}
bool Input::pointerHeld() {
    return in().pointerHeld;
}

void Input::SetKey(const std::string& name, bool isDown) {
    auto& s = in();
    // Pad buttons arrive as keys named "Pad ..."; any other key means the player is on the keyboard.
    if (isDown && name.rfind("Pad ", 0) != 0) Gamepad::NoteOtherDevice();
    if (isDown) {
        // Repeated presses of a held key add no new down edge. A press and release within one
        // frame leave the key in both `down` and `up`, so neither edge is lost.
        if (!s.held.count(name)) s.down.insert(name);
        s.held.insert(name);
    } else {
        // Releasing a key that is not held reports nothing, so Gamepad::Disconnected can release
        // all its buttons unchecked.
        if (s.held.count(name)) s.up.insert(name);
        s.held.erase(name);
    }
}

void Input::SetAxis(const std::string& name, float value) {
    in().axes[name] = value;
}
void Input::AddAxisDelta(const std::string& name, float delta) {
    in().frameAxes[name] += delta;
}

void Input::QueuePointer(const PointerEvent& e) {
    auto& s = in();
    s.pointers.push_back(e);
    s.mouse = e.position;
    if (e.type == PointerEvent::Type::Down) {
        s.pointerHeld = true;
        Gamepad::NoteOtherDevice();
    }
    if (e.type == PointerEvent::Type::Up) s.pointerHeld = false;
}

std::vector<PointerEvent> Input::TakePointerEvents() {
    std::vector<PointerEvent> out;
    // The swap empties the queue, so a second call gets only events queued since.
    out.swap(in().pointers);
    return out;
}

void Input::EndFrame() {
    auto& s = in();
    s.down.clear();
    s.up.clear();
    s.frameAxes.clear();
}

void Input::Reset() {
    in() = InputState{};
}
