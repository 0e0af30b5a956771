/*
 * Opens game controllers through SDL and passes their buttons and sticks on to Gamepad. Open
 * starts the subsystem, adds the pads already plugged in and registers a hook that runs Poll each
 * frame; Poll then drains controller events, including pads coming and going. Close undoes all of
 * it and also serves as the engine context's reset, after which Open can be called again. The open
 * handles, hook id and last axis values are shared through one Devices part.
 */
#include "platform/window/GamepadDevices.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Gamepad.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <map>

namespace GamepadDevices {
namespace {
struct Devices final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    std::map<SDL_JoystickID, SDL_GameController*> open;
    // True only between a successful Open and Close, so subsystem start and quit stay paired.
    bool started = false;
    int pollHook = 0;
    // The last value of each axis, kept because an SDL event carries one axis while SetStick needs
    // both. The values are shared by all pads.
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};
    void Reset() override { GamepadDevices::Close(); }
};
Devices& devices() {
    return EngineContext::Get<Devices>();
}
std::map<SDL_JoystickID, SDL_GameController*>& open() {
    return devices().open;
}

const char* ButtonName(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "a";
    case SDL_CONTROLLER_BUTTON_B: return "b";
    case SDL_CONTROLLER_BUTTON_X: return "x";
    case SDL_CONTROLLER_BUTTON_Y: return "y";
    case SDL_CONTROLLER_BUTTON_START: return "start";
    case SDL_CONTROLLER_BUTTON_BACK: return "back";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "lb";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "rb";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "right";
    // Buttons without a name here are dropped by Poll.
    default: return nullptr;
    }
}

void Add(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // The instance id stays the same while the pad is connected, whereas a device index can shift
    // as others come and go. Removal events carry this id too.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (open().count(id)) {
        // SDL counts opens of the same controller, so this gives back only the extra one and the
        // stored handle stays valid.
        SDL_GameControllerClose(pad);
        return;
    }
    open()[id] = pad;
    Gamepad::Connected();
    const char* name = SDL_GameControllerName(pad);
    Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void Remove(SDL_JoystickID id) {
    auto it = open().find(id);
    // An id that was never opened is ignored, so Disconnected is reported only for a pad that Add
    // had reported.
    if (it == open().end()) return;
    SDL_GameControllerClose(it->second);
    open().erase(it);
    Gamepad::Disconnected();
}

// SDL's y axes point down; the stick's point up.
void Axis(Uint8 axis, Sint16 raw) {
    if (axis >= SDL_CONTROLLER_AXIS_MAX) return;
    float* axes = devices().axes;
    // 32767 becomes 1.0 and -32768 lands just below -1.0.
    axes[axis] = static_cast<float>(raw) / 32767.0f;
    Gamepad::SetStick(Gamepad::Stick::Left, Vector2(axes[SDL_CONTROLLER_AXIS_LEFTX], -axes[SDL_CONTROLLER_AXIS_LEFTY]));
    Gamepad::SetStick(Gamepad::Stick::Right,
                      Vector2(axes[SDL_CONTROLLER_AXIS_RIGHTX], -axes[SDL_CONTROLLER_AXIS_RIGHTY]));
}
} // namespace

bool Open() {
    Devices& d = devices();
    // A second call must not start the subsystem or add the hook again.
    if (d.started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("No game controller support (SDL: ") + SDL_GetError() + ")");
        return false;
    }
    d.started = true;
    // Plugged-in pads arrive as device-added events too; Add ignores one already open.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Add(i);
    // Taken at the start of each frame, before the window polls its own events.
    d.pollHook = Engine::AddPhaseHook(
        EnginePhase::Events, [] { Poll(); }, HookOrder::kControllers);
    return true;
}

void Poll() {
    if (!devices().started) return;
    // SDL_PeepEvents does not gather input itself, so the queue is filled first.
    SDL_PumpEvents();
    SDL_Event events[32];
    int n;
    // The type range takes controller events only and leaves the rest queued for the window. Forty
    // waiting events come as 32, then 8; the loop ends when none is left or SDL reports an error
    // with a negative count.
    while ((n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED)) > 0) {
        for (int i = 0; i < n; ++i) {
            const SDL_Event& e = events[i];
            switch (e.type) {
            // In an added event `which` is a device index, but in a removed event it is an
            // instance id, as Add and Remove expect.
            case SDL_CONTROLLERDEVICEADDED: Add(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: Remove(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const char* name = ButtonName(e.cbutton.button))
                    Gamepad::SetButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION: Axis(e.caxis.axis, e.caxis.value); break;
            default: break;
            }
        }
    }
}

void Close() {
    Devices& d = devices();
    if (d.pollHook) Engine::RemovePhaseHook(d.pollHook);
    d.pollHook = 0;
    // The pads are closed before the subsystem that owns them shuts down.
    for (auto& [id, pad] : d.open) SDL_GameControllerClose(pad);
    d.open.clear();
    if (d.started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    d.started = false;
    // Otherwise the first axis event after a new Open would be paired with an old value of the
    // other axis.
    std::fill(std::begin(d.axes), std::end(d.axes), 0.0f);
}
} // namespace GamepadDevices
