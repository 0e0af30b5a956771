/*
 * Turns pad buttons and sticks into keys and axes of Input, so they can be read there like any
 * other key or axis. SetButton and SetStick pass each change straight on, while the state held by
 * EngineContext keeps the stick positions, the pad count and the lost and last-used marks.
 * BeginFrame has to run before the frame's look axes are read, and EndFrame after the readers of
 * the lost mark.
 */
#include "platform/core/Gamepad.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Input.h"

#include <array>
#include <cmath>

namespace Gamepad {
namespace {
struct Names {
    const char* button;
    const char* key;
};
constexpr std::array<Names, 12> kButtons = {{{"a", "Pad A"},
                                             {"b", "Pad B"},
                                             {"x", "Pad X"},
                                             {"y", "Pad Y"},
                                             {"start", "Pad Start"},
                                             {"back", "Pad Back"},
                                             {"lb", "Pad LB"},
                                             {"rb", "Pad RB"},
                                             {"up", "Pad Up"},
                                             {"down", "Pad Down"},
                                             {"left", "Pad Left"},
                                             {"right", "Pad Right"}}};
// Sticks rest a little off centre; below this they read as centred.
constexpr float kDeadZone = 0.15f;

struct State {
    Vector2 sticks[2] = {Vector2(0.0f), Vector2(0.0f)};
    int connected = 0;
    bool lost = false;
    bool lastUsed = false;
};
State& st() {
    return EngineContext::Value<State>();
}
} // namespace

std::string KeyOf(std::string_view button) {
    for (const Names& n : kButtons)
        if (button == n.button) return n.key;
    return {};
}

bool SetButton(std::string_view button, bool down) {
    std::string key = KeyOf(button);
    if (key.empty()) return false;
    Input::SetKey(key, down);
    if (down) st().lastUsed = true;
    return true;
}

void SetStick(Stick which, Vector2 v) {
    // A NaN would slip past both length tests below, since comparisons with it are false.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = Vector2(0.0f);
    // The length is taken before scaling: (3, 4) has length 5 and becomes (0.6, 0.8), while (0.1,
    // 0.1), about 0.14 long, falls in the dead zone.
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len > 1.0f) v /= len;
    if (len < kDeadZone) v = Vector2(0.0f);
    st().sticks[static_cast<int>(which)] = v;
    // A centred stick does not count as use, so the mark stays as it was.
    if (v != Vector2(0.0f)) st().lastUsed = true;
    const char* x = which == Stick::Left ? "Pad Left X" : "Pad Right X";
    const char* y = which == Stick::Left ? "Pad Left Y" : "Pad Right Y";
    Input::SetAxis(x, v.x);
    Input::SetAxis(y, v.y);
}

Vector2 stick(Stick which) {
    return st().sticks[static_cast<int>(which)];
}

void Connected() {
    ++st().connected;
}

void Disconnected() {
    auto& s = st();
    if (s.connected > 0) --s.connected;
    // While another pad remains, the keys and axes the pads share are left alone.
    if (s.connected > 0) return;
    for (const Names& n : kButtons) Input::SetKey(n.key, false);
    SetStick(Stick::Left, Vector2(0.0f));
    SetStick(Stick::Right, Vector2(0.0f));
    s.lost = true;
}

int connectedCount() {
    return st().connected;
}

bool lostThisFrame() {
    return st().lost;
}

bool lastUsed() {
    return st().lastUsed;
}

void NoteOtherDevice() {
    st().lastUsed = false;
}

void BeginFrame(float unscaledDt) {
    Vector2 look = st().sticks[static_cast<int>(Stick::Right)];
    if (look == Vector2(0.0f)) return;
    // A stick held still must keep turning the view, so its position is added anew each frame: 0.5
    // over 0.02 s gives 0.5 * 90 * 0.02 = 0.9.
    Input::AddAxisDelta("Mouse X", look.x * kLookPerSecond * unscaledDt);
    Input::AddAxisDelta("Mouse Y", look.y * kLookPerSecond * unscaledDt);
}

void EndFrame() {
    st().lost = false;
}

void Reset() {
    st() = State{};
}
} // namespace Gamepad
