/*
 * Turns a frame's pointer events into button presses, slider and stick drags, and view movement.
 * ProcessFrame, called by the Input-phase hook that Install adds, hands each event to the down,
 * move or up handler. A press hit-tests the canvases, climbs from the graphic it hit to the
 * control that owns it, and stores a Capture under the pointer id; moves and the release then act
 * through that capture and are ignored without one. TapAt and TapByName use the same hit test but
 * leave no capture behind. The hook id, blocker, settings and captures share one State in the
 * engine context.
 */
#include "platform/ui/UiInput.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/VariableJoystick.h"

#include <map>

namespace {
// Tells which concrete type a found Component has, so the callers' static_casts are valid only
// while kind and pointer come from the same FindHandler call.
enum class HandlerKind { None, Button, Slider, Joystick };

// What one held pointer is doing, fixed when it goes down and kept until it comes up. With no
// target and look false the pointer is inert: its moves and release change nothing.
struct Capture {
    Ref<Component> target;
    HandlerKind kind = HandlerKind::None;
    Vector2 last{0.0f};
    bool look = false; // a drag on no UI element: it turns the view ("Mouse X", "Mouse Y")
};

struct State final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    // 0 means no hook is registered.
    int hookId = 0;
    std::function<bool()> blocker;
    float sensitivity = 0.1f;
    Rect lookArea{0.0f, 0.0f, 1.0f, 1.0f};
    // Keyed by pointer id, so several fingers can each hold their own control.
    std::map<int, Capture> captures;
    void Reset() override {
        // Ids are never reused, so this is harmless when the engine's hooks were reset first.
        if (hookId) Engine::RemovePhaseHook(hookId);
        hookId = 0;
        blocker = nullptr;
        // The defaults repeat the member initialisers above; change both together.
        sensitivity = 0.1f;
        lookArea = Rect{0.0f, 0.0f, 1.0f, 1.0f};
        captures.clear();
    }
};
State& st() {
    return EngineContext::Get<State>();
}

// The pressable thing a hit element belongs to: the element's object or its nearest ancestor with one.
Component* FindHandler(GameObject* go, HandlerKind& kind) {
    // The nearest object wins, and on one object the first enabled handler in component order. A
    // label inside a button thus resolves to the button.
    for (; go; go = go->parent()) {
        for (auto& c : go->components()) {
            if (c->isDestroyed() || !c->enabled()) continue;
            Component* p = c.get();
            if (dynamic_cast<Button*>(p)) {
                kind = HandlerKind::Button;
                return p;
            }
            if (dynamic_cast<Slider*>(p)) {
                kind = HandlerKind::Slider;
                return p;
            }
            if (dynamic_cast<VariableJoystick*>(p)) {
                kind = HandlerKind::Joystick;
                return p;
            }
        }
        // A disabled button still swallows the tap rather than passing it to its parent.
        for (auto& c : go->components())
            if (!c->isDestroyed() && dynamic_cast<Button*>(c.get())) {
                kind = HandlerKind::Button;
                return c.get();
            }
    }
    // kind is written on every path, so callers may pass it uninitialised.
    kind = HandlerKind::None;
    return nullptr;
}

// Reverse drawing order: later children are drawn over earlier ones and over their parent. The layout is
// carried down the walk so each element costs one step.
Graphic* RaycastIn(GameObject& go, Vector2 p, const UiLayout& parent, bool isRoot) {
    // An inactive object hides its whole subtree from the hit test.
    if (!go.activeInHierarchy()) return nullptr;
    // Exact types are compared by pointer first, which spares the common components a
    // dynamic_cast; other types, such as classes derived from Image, still reach the cast below.
    static const TypeInfo* const kRect = &RectTransform::StaticType();
    static const TypeInfo* const kCanvas = &Canvas::StaticType();
    static const TypeInfo* const kImage = &Image::StaticType();
    static const TypeInfo* const kText = &Text::StaticType();
    static const TypeInfo* const kButton = &Button::StaticType();
    RectTransform* rt = nullptr;
    Canvas* canvas = nullptr;
    // Only the first four graphics of an object take part in the test.
    Graphic* graphics[4];
    int ng = 0;
    for (auto& up : go.components()) {
        Component* c = up.get();
        if (c->isDestroyed()) continue;
        const TypeInfo* t = &c->GetType();
        if (t == kRect) {
            rt = static_cast<RectTransform*>(c);
        } else if (t == kCanvas) {
            canvas = static_cast<Canvas*>(c);
        } else if (t == kImage || t == kText) {
            if (ng < 4) graphics[ng++] = static_cast<Graphic*>(c);
        } else if (t != kButton) {
            if (auto* g = dynamic_cast<Graphic*>(c); g && ng < 4) graphics[ng++] = g;
        }
    }
    // A disabled nested canvas takes everything below it out of the test.
    if (!isRoot && canvas && !canvas->enabled()) return nullptr;
    UiLayout mine = parent;
    // The root keeps the screen layout it was given. An object without a RectTransform passes its
    // parent's layout on to its children unchanged.
    if (!isRoot && rt) mine = parent.Child(*rt);
    auto& kids = go.children();
    // The index is unsigned, so it is tested before it is lowered: three children are visited as
    // 2, 1, 0, and an empty list ends at once.
    for (size_t i = kids.size(); i-- > 0;)
        if (auto* g = RaycastIn(*kids[i], p, mine, false)) return g;
    // Without a rectangle the object itself cannot be hit, though its children have already had
    // their turn.
    if (!rt) return nullptr;
    for (int i = ng; i-- > 0;) {
        Graphic* g = graphics[i];
        if (g->enabled() && g->raycastTarget && mine.rect.Contains(p)) return g;
    }
    return nullptr;
}

// The area's edges count, and an area of the whole screen takes presses off its edge too.
bool InLookArea(Vector2 p) {
    const Rect& a = st().lookArea;
    // This returns before any comparison with the point, so a position just outside the window,
    // such as x = -1, still counts.
    if (a.x <= 0.0f && a.y <= 0.0f && a.xMax() >= 1.0f && a.yMax() >= 1.0f) return true;
    // The fractions are scaled at each press, so the area follows a resize: x = 0.5 on an 800
    // pixel wide screen starts at 400.
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return p.x >= a.x * w && p.x <= a.xMax() * w && p.y >= a.y * h && p.y <= a.yMax() * h;
}

bool InputAllowed() {
    return !UiInput::blocked() && EventSystem::current() != nullptr;
}

// The slider's listeners run inside; their faults are logged against the slider.
void DragSlider(Slider& s, Vector2 p) {
    SafeCall(s, "onValueChanged", [&] { s.DragTo(p); });
}
} // namespace

void UiInput::Install() {
    // Removing the earlier hook first keeps a second Install from routing each event twice.
    Uninstall();
    st().hookId = Engine::AddPhaseHook(
        EnginePhase::Input, [] { ProcessFrame(); }, HookOrder::kUiRouting);
}

void UiInput::Uninstall() {
    if (st().hookId) Engine::RemovePhaseHook(st().hookId);
    // Clearing the id makes a repeated Uninstall do nothing.
    st().hookId = 0;
}

void UiInput::SetBlocker(std::function<bool()> blocker) {
    st().blocker = std::move(blocker);
}

bool UiInput::blocked() {
    auto& b = st().blocker;
    // An empty function is tested before the call, since calling it would throw; setting an empty
    // blocker therefore means not blocked.
    return b && b();
}

void UiInput::SetMouseSensitivity(float perPixel) {
    st().sensitivity = perPixel;
}

void UiInput::SetLookArea(const Rect& fractions) {
    st().lookArea = fractions;
}

bool UiInput::lookHeld() {
    for (const auto& [id, cap] : st().captures)
        if (cap.look) return true;
    return false;
}

Graphic* UiInput::RaycastTop(Vector2 p) {
    // The first canvas with a hit ends the search, so the order of SortedForInput decides which
    // canvas wins. Each one is laid out at its own scale.
    for (Canvas* c : Canvas::SortedForInput())
        if (auto* g = RaycastIn(c->gameObject(), p, UiLayout::Screen(c->scaleFactor()), true)) return g;
    return nullptr;
}

std::string UiInput::TapAt(Vector2 p) {
    if (!InputAllowed()) return "blocked";
    Graphic* hit = RaycastTop(p);
    if (!hit) return "missed";
    HandlerKind kind;
    Component* h = FindHandler(&hit->gameObject(), kind);
    switch (kind) {
    case HandlerKind::Button: {
        auto* b = static_cast<Button*>(h);
        return b->Press() ? "ok" : "not-interactable";
    }
    case HandlerKind::Slider: {
        auto* s = static_cast<Slider*>(h);
        if (!s->interactable) return "not-interactable";
        DragSlider(*s, p);
        return "ok";
    }
    case HandlerKind::Joystick: {
        auto* j = static_cast<VariableJoystick*>(h);
        // Down and up run back to back, so the tap ends with the drag cleared and the handle
        // centred.
        j->OnPointerDown(p);
        j->OnPointerUp();
        return "ok";
    }
    case HandlerKind::None: break;
    }
    // Also reached when a graphic was hit but neither it nor its ancestors carry a handler.
    return "missed";
}

std::string UiInput::TapByName(const std::string& name) {
    Button* target = nullptr;
    // The first shown button of that name is taken; hidden ones with the same name are passed over
    // instead of ending the search.
    for (Button* b : FindObjectsOfType<Button>(true)) {
        if (b->isDestroyed() || b->gameObject().name != name || !b->gameObject().activeInHierarchy()) continue;
        Image* g = b->graphic();
        bool visible = g ? g->isVisible() : false;
        if (!visible) {
            // A button without an image of its own may still be shown by a child graphic.
            for (auto* cg : b->gameObject().GetComponentsInChildren<Graphic>())
                if (cg->isVisible()) visible = true;
        }
        if (visible) {
            target = b;
            break;
        }
    }
    if (!target) return "not-found";
    // Checked after the search, so an unknown name answers "not-found" even while input is
    // blocked.
    if (blocked() || !EventSystem::current()) return "blocked";
    auto* rt = target->GetComponent<RectTransform>();
    if (!rt) return "blocked";
    Graphic* hit = RaycastTop(rt->ScreenRect().center());
    HandlerKind kind = HandlerKind::None;
    Component* h = hit ? FindHandler(&hit->gameObject(), kind) : nullptr;
    // The centre must resolve to this very button. A child graphic on top still does, while
    // another control or a plain image over it gives "blocked".
    if (h != target) return "blocked";
    return target->Press() ? "ok" : "not-interactable";
}

void UiInput::HandlePointerDown(Vector2 p, int id) {
    Capture cap;
    cap.last = p;
    // The inert capture stays until release, so a press begun under the blocker does not turn into
    // a drag when the blocker goes away.
    if (blocked()) {
        st().captures[id] = cap;
        return;
    }
    // The right button only looks: over a button or the joystick it presses neither.
    if (id == PointerEvent::kRightButton) {
        cap.look = true;
        st().captures[id] = cap;
        return;
    }
    // With no current EventSystem nothing can be hit, but the press may still start a look drag.
    Graphic* hit = EventSystem::current() ? RaycastTop(p) : nullptr;
    if (!hit) {
        cap.look = InLookArea(p);
        st().captures[id] = cap;
        return;
    }
    // A graphic without a handler leaves kind at None and look false, so a plain panel swallows
    // the drag instead of letting it turn the view.
    Component* h = FindHandler(&hit->gameObject(), cap.kind);
    if (h) cap.target = Ref<Component>(h);
    switch (cap.kind) {
    case HandlerKind::Button: {
        auto* b = static_cast<Button*>(h);
        // The pressed flag is what HandlePointerUp later requires for a click; a button that was
        // not interactable here cannot click on this release.
        if (b->interactable) b->SetPressed(true);
        break;
    }
    case HandlerKind::Slider: DragSlider(*static_cast<Slider*>(h), p); break;
    case HandlerKind::Joystick: static_cast<VariableJoystick*>(h)->OnPointerDown(p); break;
    case HandlerKind::None: break;
    }
    st().captures[id] = cap;
}

void UiInput::HandlePointerMove(Vector2 p, int id) {
    auto it = st().captures.find(id);
    if (it == st().captures.end()) return; // hover without a press
    Capture& cap = it->second;
    Vector2 delta = p - cap.last;
    // Updated even while blocked, so movement made under the blocker is dropped and does not
    // arrive as one jump afterwards.
    cap.last = p;
    if (cap.look) {
        if (!blocked()) {
            // At the default sensitivity a move from x = 100 to x = 110 adds 1.0 to "Mouse X" and
            // 10 to "Look Drag X".
            Input::AddAxisDelta("Mouse X", delta.x * st().sensitivity);
            Input::AddAxisDelta("Mouse Y", delta.y * st().sensitivity);
            Input::AddAxisDelta("Look Drag X", delta.x);
            Input::AddAxisDelta("Look Drag Y", delta.y);
        }
        return;
    }
    Component* h = cap.target.get();
    // A control disabled during the drag ignores moves but keeps its capture, so the drag goes on
    // if it is enabled again before release.
    if (!h || !h->isActiveAndEnabled()) return;
    if (cap.kind == HandlerKind::Slider) DragSlider(*static_cast<Slider*>(h), p);
    if (cap.kind == HandlerKind::Joystick) static_cast<VariableJoystick*>(h)->OnDrag(p);
}

void UiInput::HandlePointerUp(Vector2 p, int id) {
    auto it = st().captures.find(id);
    if (it == st().captures.end()) return;
    // Copied and erased before any control is called, so the pointer already counts as released
    // when a button's press runs.
    Capture cap = it->second;
    st().captures.erase(it);
    Component* h = cap.target.get();
    if (!h) return;
    if (cap.kind == HandlerKind::Joystick) {
        static_cast<VariableJoystick*>(h)->OnPointerUp();
        return;
    }
    if (cap.kind != HandlerKind::Button) return;
    auto* b = static_cast<Button*>(h);
    // Read before the flag is cleared. The flag is cleared ahead of the checks below so that a
    // blocked release does not leave the button drawn as pressed.
    bool wasPressed = b->isPressed();
    b->SetPressed(false);
    if (!wasPressed || !InputAllowed()) return;
    // A click needs the release over the same button it went down on.
    Graphic* hit = RaycastTop(p);
    HandlerKind kind;
    if (hit && FindHandler(&hit->gameObject(), kind) == b) b->Press();
}

void UiInput::ProcessFrame() {
    // Events are handled in the order taken, so a down and an up within one frame still make a
    // full click.
    for (const PointerEvent& e : Input::TakePointerEvents()) {
        switch (e.type) {
        case PointerEvent::Type::Down: HandlePointerDown(e.position, e.id); break;
        case PointerEvent::Type::Move: HandlePointerMove(e.position, e.id); break;
        case PointerEvent::Type::Up: HandlePointerUp(e.position, e.id); break;
        }
    }
}

// Removes the hook as well, so events are routed again only after another Install.
void UiInput::Reset() {
    st().Reset();
    VariableJoystick::SetHeldAll(Vector2(0.0f));
}
