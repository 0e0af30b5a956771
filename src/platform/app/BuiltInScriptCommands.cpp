/*
 * Builds the table of script commands that drive the game from a script. Each entry pairs usage
 * text and argument limits with a `check`, which returns an empty string or a message, and a
 * `run`, which gets the same words and parses them again. A run either finishes at once or returns
 * an `until` condition that is polled until it holds. Problems come back as `error` or `failure`
 * in the result, while requests to the script's runner, such as a new step or a screenshot, are
 * written to the call. Runs index their arguments directly, so limits and check must have passed
 * first.
 */
#include "platform/app/BuiltInScriptCommands.h"

#include "platform/app/AdsScriptCommand.h"
#include "platform/app/PointerDelivery.h"
#include "platform/app/RunLimits.h"
#include "platform/app/ScriptParser.h"
#include "platform/app/ScriptWords.h"
#include "platform/app/SessionRecorder.h"
#include "platform/app/StateSnapshot.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VariableJoystick.h"

#include <algorithm>
#include <set>

using namespace script_words;

namespace {
// The forms whose usage a check names on its own.
constexpr const char* kPadButton = "pad BUTTON down|up";
constexpr const char* kPadStick = "pad stick left|right X Y";
constexpr const char* kPadConnect = "pad connect|disconnect";

// The words `expect` accepts. They are handed on as text to StateSnapshot::Compare, so a word
// added here must be one that it handles.
const std::set<std::string> kOps = {"==", "!=", "<", "<=", ">", ">=", "contains", "!contains"};

// Takes an absolute frame number, worked out when the command starts. Using >= keeps the condition
// true if it is polled later than that frame.
std::function<bool()> UntilFrame(int64_t frame) {
    return [frame] { return Time::frameCount() >= frame; };
}

// Puts one event in the input queue and, while a session is being recorded, writes the matching
// `pointer` line. The `drag` entry is marked as not recorded for this reason: a recording with
// both would move the pointer twice on replay.
void QueuePointer(PointerEvent::Type type, Vector2 p, int id) {
    PointerEvent e;
    e.type = type;
    e.position = p;
    e.id = id;
    Input::QueuePointer(e);
    // A drag is recorded as the pointer events it makes, frame by frame.
    if (auto* r = SessionRecorder::Current())
        r->Command({"pointer",
                    type == PointerEvent::Type::Down ? "down"
                    : type == PointerEvent::Type::Up ? "up"
                                                     : "move",
                    SessionRecorder::Number(p.x), SessionRecorder::Number(p.y), std::to_string(id)});
}

// The `pad` entry sets no argument limits because its forms differ in length, so each form counts
// its words here, and the list may arrive empty. The fixed words `stick`, `connect` and
// `disconnect` are tried first; whatever remains is taken as a button name.
std::string CheckPad(const Args& a) {
    if (!a.empty() && a[0] == "stick") {
        if (auto e = Count(a, 4, 4, kPadStick); !e.empty()) return e;
        if (a[1] != "left" && a[1] != "right") return "pad stick needs 'left' or 'right', got '" + a[1] + "'";
        if (auto e = Number(a[2], "X"); !e.empty()) return e;
        return Number(a[3], "Y");
    }
    if (!a.empty() && (a[0] == "connect" || a[0] == "disconnect")) return Count(a, 1, 1, kPadConnect);
    if (auto e = Count(a, 2, 2, kPadButton); !e.empty()) return e;
    // An empty key name is how Gamepad reports a button it does not know.
    if (Gamepad::KeyOf(a[0]).empty())
        return "unknown pad button '" + a[0] + "' (a b x y start back lb rb up down left right)";
    if (a[1] != "down" && a[1] != "up") return "pad needs 'down' or 'up', got '" + a[1] + "'";
    return {};
}

// Relies on the check of `call`, which guarantees a dot with text on both sides.
ScriptCommandResult Call(const Args& a) {
    ScriptCommandResult r;
    // Splits at the last dot, so an object name may contain dots itself: "Panel.v2.Open" is the
    // operation "Open" on the object "Panel.v2".
    auto dot = a[0].rfind('.');
    std::string objName = a[0].substr(0, dot), op = a[0].substr(dot + 1);
    std::string arg = a.size() > 1 ? a[1] : "";
    GameObject* go = GameObject::Find(objName);
    if (!go) {
        r.error = "call: no active object '" + objName + "'";
        return r;
    }
    for (auto& comp : go->components()) {
        // The first live component whose type has the operation receives it; later ones are not
        // tried, even if the call throws. Returning straight after the call also means that the
        // component list is not walked any further once the operation may have changed it.
        if (comp->isDestroyed() || !comp->GetType().FindOperation(op)) continue;
        // An exception derived from std::exception becomes an error result, so it does not unwind
        // through the code that runs the script.
        try {
            comp->CallOperation(op, arg);
        } catch (const std::exception& e) {
            r.error = "call: " + a[0] + " failed: " + e.what();
        }
        return r;
    }
    r.error = "call: no operation '" + op + "' on '" + objName + "'";
    return r;
}

// A pointer drag from one point to another, a step a frame from the next frame on, then the release. A last
// word `right` drags with the right mouse button instead of a touch.
ScriptCommandResult Drag(ScriptCall& call) {
    // A copy, because the optional last word is removed to leave four coordinates and perhaps a
    // time.
    Args a = call.args;
    int id = 0;
    if (a.back() == "right") {
        id = PointerEvent::kRightButton;
        a.pop_back();
    }
    ScriptCommandResult r;
    Vector2 from = Point(a[0], a[1]), to = Point(a[2], a[3]);
    // At least one step, so a drag of 0 seconds still makes a press, a move to the end point and a
    // release.
    int64_t steps = std::max<int64_t>(1, call.FramesFor(a.size() == 5 ? Num(a[4]) : 0.25));
    QueuePointer(PointerEvent::Type::Down, from, id);
    // The closure counts its own calls, so each poll is one step and it has to be polled once a
    // frame. With 4 steps from x 100 to x 200 the moves go to 125, 150, 175 and 200. The release
    // is queued in the same poll as the last move, after it, so the pointer is at the end point
    // when it lifts.
    r.until = [from, to, steps, id, done = int64_t(0)]() mutable {
        ++done;
        float u = static_cast<float>(done) / static_cast<float>(steps);
        QueuePointer(PointerEvent::Type::Move, from + (to - from) * u, id);
        if (done < steps) return false;
        QueuePointer(PointerEvent::Type::Up, to, id);
        return true;
    };
    // The press is queued now; this keeps the first move out of the frame of the press.
    r.untilFromNextFrame = true;
    return r;
}

// In the window the frame lengths vary, so the wait follows the clock. Headless it is turned into
// a number of frames, which makes the same script take the same frames on every run.
ScriptCommandResult Wait(ScriptCall& call) {
    ScriptCommandResult r;
    double seconds = Num(call.args[0]);
    if (call.windowed) {
        double end = Time::unscaledTime() + seconds;
        // The small tolerance absorbs rounding in the summed clock; without it a wait could last
        // one frame too long.
        r.until = [end] { return Time::unscaledTime() >= end - 1e-9; };
        return r;
    }
    // With no frames to pass `until` stays unset, and the command is done at once.
    if (int64_t frames = call.FramesFor(seconds); frames > 0) r.until = UntilFrame(Time::frameCount() + frames);
    return r;
}

// The conditions look up the scene or object again on every poll and keep their own copy of the
// name, since they outlive this function and its arguments.
ScriptCommandResult Until(const Args& a) {
    ScriptCommandResult r;
    std::string target = a[1];
    if (a[0] == "scene") {
        r.until = [target] { return SceneManager::GetActiveScene().name == target; };
    } else {
        r.until = [target] { return GameObject::Find(target) != nullptr; };
    }
    // Text that describes the wait, such as "until scene Menu".
    r.waiting = "until " + a[0] + " " + target;
    // Without the third word the timeout keeps its default.
    if (a.size() == 3) r.timeout = Num(a[2]);
    return r;
}

// Takes a fresh snapshot for each check, so it sees the effects of the commands before it. A false
// comparison is put in `failure`, not `error`, which keeps a failed expectation apart from a
// command that could not be carried out. A message reads like "expect a.b == 5 failed: actual 3",
// with any problem in the comparison added in brackets.
ScriptCommandResult Expect(const Args& a) {
    ScriptCommandResult r;
    auto snap = StateSnapshot::Take();
    ExpectResult e = StateSnapshot::Compare(StateSnapshot::Lookup(snap, a[0]), a[1], a[2]);
    if (!e.ok) {
        r.failure = "expect " + a[0] + " " + a[1] + " " + a[2] + " failed: actual " + e.actual;
        if (!e.problem.empty()) r.failure += " (" + e.problem + ")";
    }
    return r;
}

// Hands the event to PointerDelivery, where `drag` writes straight to the input queue. Any word
// but "down" and "up" becomes a move, which holds because the check lets only three words through.
ScriptCommandResult Pointer(const Args& a) {
    PointerEvent e;
    e.type = a[0] == "down" ? PointerEvent::Type::Down
             : a[0] == "up" ? PointerEvent::Type::Up
                            : PointerEvent::Type::Move;
    e.position = Point(a[1], a[2]);
    // Stays 0, the default pointer, when no ID is given. The check has limited the ID to a range
    // that fits an int, so the cast below keeps its value.
    long long id = 0;
    if (a.size() == 4) ScriptParser::ParseInt(a[3], id);
    e.id = static_cast<int>(id);
    PointerDelivery::Deliver(e);
    return {};
}
} // namespace

// The designated initialisers have to follow the order in which ScriptCommandDecl declares its
// fields, and a field left out keeps its default. New entries need both points in mind, above all
// for the argument limits and `recorded`.
std::vector<ScriptCommandDecl> BuiltInScriptCommands() {
    std::vector<ScriptCommandDecl> c;
    c.push_back({
        .name = "wait",
        .forms = {{"wait SECONDS", "Lets SECONDS seconds pass (`wait 0` takes no frame)."}},
        .minArgs = 1,
        .maxArgs = 1,
        .check = [](const Args& a) { return Duration(a[0], "wait"); },
        .run = Wait,
        .recorded = false,
    });
    c.push_back({
        .name = "frames",
        .forms = {{"frames N", "Lets N frames pass."}},
        .minArgs = 1,
        .maxArgs = 1,
        .check = [](const Args& a) -> std::string {
            long long v;
            // Zero is allowed and passes no frame, like `wait 0`.
            if (!ScriptParser::ParseInt(a[0], v) || v < 0) return "bad frame count '" + a[0] + "'";
            if (v > RunLimits::kMaxFrames)
                return "frames " + a[0] + " is more than any run steps (at most " +
                       std::to_string(RunLimits::kMaxFrames) + ", a day at 1000 fps)";
            return {};
        },
        .run =
            [](ScriptCall& call) {
                ScriptCommandResult r;
                // Starts at the cap and takes the given count only when it is smaller, so a count
                // at or above the cap waits for the cap itself.
                int64_t frames = ScriptCall::kForeverFrames;
                if (long long n = 0; ScriptParser::ParseInt(call.args[0], n) && n < ScriptCall::kForeverFrames)
                    frames = n;
                if (frames > 0) r.until = UntilFrame(Time::frameCount() + frames);
                return r;
            },
        .recorded = false,
    });
    c.push_back({
        .name = "until",
        .forms = {{"until scene NAME [TIMEOUT]",
                   "Waits until the active scene is NAME. Checked before every frame, first at once."},
                  {"until active OBJECT [TIMEOUT]",
                   "Waits until an object of that name is active in the hierarchy. Without TIMEOUT it waits until "
                   "the run ends; a timeout is a failure and the script goes on."}},
        .minArgs = 2,
        .maxArgs = 3,
        .check = [](const Args& a) -> std::string {
            // Only the kind of wait is checked. The scene or object need not exist yet, so a
            // misspelt name shows up as a wait that does not end or that times out.
            if (a[0] != "scene" && a[0] != "active") return "until needs 'scene' or 'active', got '" + a[0] + "'";
            if (a.size() == 3) return Duration(a[2], "the timeout");
            return {};
        },
        .run = [](ScriptCall& call) { return Until(call.args); },
        .recorded = false,
    });
    c.push_back({
        .name = "tap",
        .forms = {{"tap NAME",
                   "Presses the active button of that object name through the real pointer routing: a tap at the "
                   "centre of its rectangle must hit that button. Trace `tap` with `result`: `ok`, `not-found` (no "
                   "active, shown button of that name), `not-interactable` (the button's `interactable` is off or "
                   "the component is disabled) or `blocked` (a full-screen ad shows, the `EventSystem` object is "
                   "inactive, or another element lies over the button). The script goes on in every case."}},
        .minArgs = 1,
        .maxArgs = 1,
        .run =
            [](ScriptCall& call) {
                // The outcome goes to the trace alone, not to `error` or `failure`. Anything
                // traced while the tap is being handled comes before this record.
                std::string result = UiInput::TapByName(call.args[0]);
                Trace::Emit("tap", {{"name", call.args[0]}, {"result", result}});
                return ScriptCommandResult{};
            },
    });
    c.push_back({
        .name = "tapat",
        .forms = {{"tapat X Y",
                   "A tap at screen pixels (from the bottom-left). Trace `tap` with the hit object's `name`, `x`, "
                   "`y` and `result` (`ok`, `missed`, `not-interactable`, `blocked`)."}},
        .minArgs = 2,
        .maxArgs = 2,
        .check =
            [](const Args& a) {
                if (auto e = Number(a[0], "X"); !e.empty()) return e;
                return Number(a[1], "Y");
            },
        .run =
            [](ScriptCall& call) {
                Vector2 p = Point(call.args[0], call.args[1]);
                // The hit is found and its name copied before the tap, because the tap may change
                // the screen or destroy the object. `hit` must not be used after TapAt.
                Graphic* hit = UiInput::RaycastTop(p);
                std::string name = hit ? hit->gameObject().name : "";
                std::string result = UiInput::TapAt(p);
                Trace::Emit("tap", {{"name", name}, {"x", p.x}, {"y", p.y}, {"result", result}});
                return ScriptCommandResult{};
            },
    });
    c.push_back({
        .name = "stick",
        .forms = {{"stick X Y",
                   "Holds every on-screen joystick at (X, Y) (length clamped to 1), also in scenes loaded later; "
                   "`stick 0 0` releases."}},
        .minArgs = 2,
        .maxArgs = 2,
        .check =
            [](const Args& a) {
                if (auto e = Number(a[0], "X"); !e.empty()) return e;
                return Number(a[1], "Y");
            },
        .run =
            [](ScriptCall& call) {
                VariableJoystick::SetHeldAll(Point(call.args[0], call.args[1]));
                return ScriptCommandResult{};
            },
    });
    c.push_back({
        .name = "drag",
        .forms = {{"drag X1 Y1 X2 Y2 [SECONDS]",
                   "A pointer drag (a touch) from one point to another over SECONDS seconds (default 0.25). A drag "
                   "that starts on no UI element turns the view: its horizontal movement is the `Mouse X` axis and "
                   "its vertical movement the `Mouse Y` axis (0.1 per pixel each), and the same in pixels the "
                   "`Look Drag X` and `Look Drag Y` axes. In play only a drag that starts on the right half turns "
                   "the camera, by 300 degrees per window width either way (dragging up tilts it up, within limits)."},
                  {"drag X1 Y1 X2 Y2 [SECONDS] right",
                   "The same drag with the right mouse button (pointer -2): it looks wherever it starts, over a "
                   "button or the joystick too (in play the left half as well), and presses nothing."}},
        .minArgs = 4,
        .maxArgs = 6,
        .check = [](const Args& args) -> std::string {
            // Works on a copy, since the arguments are const and the word `right` has to go before
            // the numbers are counted.
            Args a = args;
            if (a.back() == "right") a.pop_back();
            // The upper limit of six words leaves room for `right`, so six numbers get past it and
            // are refused here.
            if (a.size() > 5) return "drag takes X1 Y1 X2 Y2, an optional SECONDS and an optional 'right'";
            for (size_t i = 0; i < 4 && i < a.size(); ++i)
                if (auto e = Number(a[i], "a drag coordinate"); !e.empty()) return e;
            // Needed although four words are the minimum: `drag 1 2 3 right` has four, but only
            // three are left once `right` is removed. The loop above is bounded by the size for
            // the same case.
            if (a.size() < 4) return "drag needs X1 Y1 X2 Y2";
            if (a.size() == 5) return Duration(a[4], "the drag time");
            return {};
        },
        .run = Drag,
        .recorded = false,
    });
    c.push_back({
        .name = "key",
        .forms = {{"key NAME down|up", "Holds or releases a key of the `Input` facade (`W`, `A`, `S`, `D`, `Left`, "
                                       "`Right`, `Up`, `Down`, `Space` ...)."}},
        .minArgs = 2,
        .maxArgs = 2,
        .check = [](const Args& a) -> std::string {
            // Only the second word is checked; the key name is passed to Input as written.
            if (a[1] != "down" && a[1] != "up") return "key needs 'down' or 'up', got '" + a[1] + "'";
            return {};
        },
        .run =
            [](ScriptCall& call) {
                Input::SetKey(call.args[0], call.args[1] == "down");
                return ScriptCommandResult{};
            },
    });
    c.push_back({
        .name = "pad",
        .forms =
            {{kPadButton,
              "Holds or releases a game-controller button: `a`, `b`, `x`, `y`, `start`, `back`, `lb`, `rb`, `up`, "
              "`down`, `left`, `right` (the d-pad). They read as the `Input` keys `Pad A`, `Pad B` ... `Pad LB`, "
              "`Pad Up` ...; in play A presses the action shown (as `E`), X attacks (as `Space`), B and Start pause "
              "and resume (as `Escape`), LB held sprints (as Shift held); in menus B is back (as `Escape`), the d-pad "
              "(or a flick of the left stick) moves the focus ring between the buttons a tap could press, in reading "
              "order (down/right next, up/left previous, wrapping), and A presses the focused button (the first A "
              "only shows the focus). The same ring walks the buttons of the pause, watch-video, level complete and "
              "level failed panels while one is open in play; there A presses the focused button, never the play "
              "action (B and Start still resume from pause)."},
             {kPadStick,
              "Holds a controller stick at (X, Y), each in [-1, 1] (length clamped to 1, below 0.15 reads as "
              "centred); `0 0` lets go. The sticks read as the axes `Pad Left X`/`Pad Left Y` and `Pad Right X`/"
              "`Pad Right Y`. The left stick drives every on-screen joystick, the right stick turns the view through "
              "`Mouse X`/`Mouse Y` (90 units per second at full deflection); in play it turns the camera 120 "
              "degrees a second across and tilts it 60 up or down."},
             {kPadConnect, "A controller is plugged in or pulled out. Losing the last one releases its buttons and "
                           "sticks, and in play opens the pause panel."}},
        .check = CheckPad,
        .run =
            [](ScriptCall& call) {
                // Follows the same order of forms as CheckPad, so the last branch is reached only
                // with a known button and "down" or "up".
                const Args& a = call.args;
                if (a[0] == "stick") {
                    Gamepad::SetStick(a[1] == "left" ? Gamepad::Stick::Left : Gamepad::Stick::Right, Point(a[2], a[3]));
                } else if (a[0] == "connect") {
                    Gamepad::Connected();
                } else if (a[0] == "disconnect") {
                    Gamepad::Disconnected();
                } else {
                    Gamepad::SetButton(a[0], a[1] == "down");
                }
                return ScriptCommandResult{};
            },
    });
    c.push_back({
        .name = "call",
        .forms = {{"call OBJECT.Operation [ARG]",
                   "Runs an operation registered by name on a component of the active object OBJECT (the same table "
                   "`Invoke` uses). A missing object or operation is an `error` record; the script goes on."}},
        .minArgs = 1,
        .maxArgs = 2,
        .check = [](const Args& a) -> std::string {
            // Splits at the last dot exactly as Call does, and the two must stay alike. "Open" has
            // no dot, ".Open" no object and "Panel." no operation, so all three are refused before
            // the run.
            auto dot = a[0].rfind('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == a[0].size())
                return "call needs OBJECT.Operation, got '" + a[0] + "'";
            return {};
        },
        .run = [](ScriptCall& call) { return Call(call.args); },
    });
    c.push_back({
        .name = "app",
        .forms = {{"app background|foreground",
                   "Reports the app going to the background or coming back (`OnApplicationPause`, app-state "
                   "listeners, the ad SDKs)."}},
        .minArgs = 1,
        .maxArgs = 1,
        .check = [](const Args& a) -> std::string {
            if (a[0] != "background" && a[0] != "foreground")
                return "app needs 'background' or 'foreground', got '" + a[0] + "'";
            return {};
        },
        .run =
            [](ScriptCall& call) {
                // True means the background, so "foreground" is passed as false.
                Application::SetAppState(call.args[0] == "background");
                return ScriptCommandResult{};
            },
    });
    c.push_back({
        .name = "quit",
        .forms = {{"quit", "Asks the game to quit: the frame completes, the quit lifecycle runs (`OnApplicationQuit`), "
                           "the run ends. Later lines do not run."}},
        .maxArgs = 0,
        .run =
            [](ScriptCall& call) {
                // Two separate signals: the flag tells whoever runs the script that it is over,
                // and Application::Quit asks the game itself to end.
                call.quit = true;
                Application::Quit();
                return ScriptCommandResult{};
            },
        .recorded = false,
    });
    c.push_back({
        .name = "state",
        .forms = {{"state", "Writes one `state` record (the snapshot, below)."}},
        .maxArgs = 0,
        .run =
            [](ScriptCall&) {
                // Writes the same kind of snapshot that `expect` looks its paths up in, so a
                // `state` record shows what can be tested and how the paths are spelt.
                Trace::Emit("state", StateSnapshot::Take());
                return ScriptCommandResult{};
            },
    });
    c.push_back({
        .name = "sync",
        .forms = {{"sync TOKEN", "Writes `{\"kind\":\"sync\",\"token\":\"TOKEN\"}` once every earlier line has run: "
                                 "a driver (`--drive`) knows where the game is."}},
        .minArgs = 1,
        .maxArgs = 1,
        .run =
            [](ScriptCall& call) {
                // The meaning comes from its place in the script: it sets no `until` and emits at
                // once, so the record appears when its turn comes, after the commands before it.
                Trace::Emit("sync", {{"token", call.args[0]}});
                return ScriptCommandResult{};
            },
    });
    c.push_back({
        .name = "expect",
        .forms = {{"expect PATH OP VALUE", "Checks the snapshot (below). OP is `==`, `!=`, `<`, `<=`, `>`, `>=`, "
                                           "`contains`, `!contains`."}},
        .minArgs = 3,
        .check = [](const Args& a) -> std::string {
            // The comparison is tested before the word count, so a mistyped operator is reported
            // first.
            if (!kOps.count(a[1])) return "unknown comparison '" + a[1] + "' (== != < <= > >= contains !contains)";
            // No upper limit is set on the entry, so that this message can explain the usual
            // cause: `expect a.b == Level One` has four words where `"Level One"` in quotes would
            // make three.
            if (a.size() > 3) return "expect takes one VALUE; put quotes around a value with spaces";
            return {};
        },
        .run = [](ScriptCall& call) { return Expect(call.args); },
    });
    c.push_back(AdsScriptCommand());
    c.push_back({
        .name = "log",
        .forms = {{"log TEXT...", "Writes a `log` record with level `script` (a marker in the trace)."}},
        .minArgs = 1,
        .run =
            [](ScriptCall& call) {
                std::string text;
                // Puts the words back together with one space between them, so quotes are not
                // needed for a longer text.
                for (auto& w : call.args) text += (text.empty() ? "" : " ") + w;
                Trace::Emit("log", {{"level", "script"}, {"text", text}});
                return ScriptCommandResult{};
            },
    });
    c.push_back({
        .name = "step",
        .forms = {{"step SECONDS",
                   "Sets the unscaled step of the following frames to SECONDS seconds (more than 0, at most 1) "
                   "instead of 1/fps, until the next `step`. Headless only: the window measures its own steps. "
                   "Recorded sessions use it."}},
        .minArgs = 1,
        .maxArgs = 1,
        .check = [](const Args& a) -> std::string {
            double v;
            // Written as !(v > 0.0) and not v <= 0.0 because every comparison with NaN is false:
            // this form refuses a NaN and the other would accept it.
            if (!ScriptParser::ParseNumber(a[0], v) || !(v > 0.0) || v > 1.0)
                return "step needs a frame step of more than 0 and at most 1 second, got '" + a[0] + "'";
            return {};
        },
        .run =
            [](ScriptCall& call) {
                // Only stores the step on the call; the code that runs the frames applies it.
                call.step = static_cast<float>(Num(call.args[0]));
                return ScriptCommandResult{};
            },
        .recorded = false,
    });
    c.push_back({
        .name = "pointer",
        .forms = {{"pointer down|move|up X Y [ID]",
                   "One raw pointer event at screen pixels (from the bottom-left), as the window delivers it: while a "
                   "full-screen ad shows, a press goes to the ad and nothing below sees the pointer. ID is the "
                   "pointer (-1 the left mouse button, -2 the right one, 0 and up touches; default 0). The right "
                   "button presses nothing, neither a UI element nor an ad: its drags only look, wherever they "
                   "start."}},
        .minArgs = 3,
        .maxArgs = 4,
        .check = [](const Args& a) -> std::string {
            if (a[0] != "down" && a[0] != "move" && a[0] != "up")
                return "pointer needs 'down', 'move' or 'up', got '" + a[0] + "'";
            if (auto e = Number(a[1], "X"); !e.empty()) return e;
            if (auto e = Number(a[2], "Y"); !e.empty()) return e;
            long long id;
            // The ID is read only after the parse has succeeded, since it has no value before
            // that. Three words skip the test altogether.
            if (a.size() == 4 && (!ScriptParser::ParseInt(a[3], id) || id < -3 || id > 0x3fffffff))
                return "bad pointer id '" + a[3] + "'";
            return {};
        },
        .run = [](ScriptCall& call) { return Pointer(call.args); },
    });
    c.push_back({
        .name = "screen",
        .forms = {{"screen WIDTH HEIGHT [SCALE]",
                   "Sets the screen size in pixels (headless; the window keeps its own size) and, with SCALE (0.5 "
                   "to 8), the display's pixels per density-independent unit that sizes the banners; without it the "
                   "headless density (the short side over 360, at least 1). Recorded sessions start with it, so "
                   "the layout is the window's."}},
        .minArgs = 2,
        .maxArgs = 3,
        .check = [](const Args& a) -> std::string {
            // Width and height follow the same rule, and the message quotes the one that broke it.
            for (size_t i = 0; i < 2; ++i) {
                long long v;
                if (!ScriptParser::ParseInt(a[i], v) || v < 1 || v > 16384)
                    return "bad screen size '" + a[i] + "' (1 to 16384 pixels)";
            }
            double scale;
            // The scale is compared only when it is present and has been parsed, as it is not set
            // otherwise.
            if (a.size() == 3 && (!ScriptParser::ParseNumber(a[2], scale) || scale < 0.5 || scale > 8.0))
                return "bad screen scale '" + a[2] + "' (0.5 to 8)";
            return {};
        },
        .run =
            [](ScriptCall& call) {
                long long w = 0, h = 0;
                ScriptParser::ParseInt(call.args[0], w);
                ScriptParser::ParseInt(call.args[1], h);
                Screen::SetSize(static_cast<int>(w), static_cast<int>(h));
                // Zero stands for a scale that was not given. SetScale is called headless in
                // either case, so a `screen` without SCALE also drops a scale set by an earlier
                // one. By the usage text the density is then the short side over 360: 2 for 720 by
                // 1280, and 1 for 320 by 240, where the quotient falls below 1.
                double scale = 0.0;
                if (call.args.size() == 3) ScriptParser::ParseNumber(call.args[2], scale);
                // The window measures its own display; a script does not overrule it there.
                if (!call.windowed) Screen::SetScale(static_cast<float>(scale));
                return ScriptCommandResult{};
            },
        .recorded = false,
    });
    c.push_back({
        .name = "screenshot",
        .forms = {{"screenshot FILE.png", "In the window only: saves the frame after it is drawn (trace `screenshot` "
                                          "{path, ok}). Headless it is an `error` record and the script goes on."},
                  {"screenshot FILE.png marks",
                   "The same, and beside it FILE.marks.jsonl: the shapes game code says it drew in that frame (see "
                   "[Screen marks](#screen-marks); trace `marks` {path, ok, count})."}},
        .minArgs = 1,
        .maxArgs = 2,
        .check =
            [](const std::vector<std::string>& args) {
                // Only the optional second word is judged here. Whether there is a window is known
                // when the command runs, so that test is made there.
                return args.size() == 2 && args[1] != "marks" ? std::string("screenshot: the second word can only be "
                                                                            "'marks'")
                                                              : std::string();
            },
        .run =
            [](ScriptCall& call) {
                ScriptCommandResult r;
                if (call.windowed) {
                    // Only a request: the picture can be saved no earlier than the frame is drawn,
                    // so the outcome is traced later and not from here.
                    call.screenshot = call.args[0];
                    // Counting the words is enough, because the check accepts nothing but `marks`
                    // as the second one.
                    call.screenshotMarks = call.args.size() == 2;
                } else {
                    r.error = "screenshot needs the window (run without --headless)";
                }
                return r;
            },
        .recorded = false,
    });
    return c;
}
