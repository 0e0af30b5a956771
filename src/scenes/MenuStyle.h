// The look shared by the menu screens (colours, sprites, buttons bound to a handler's operation), so the
// scene builders lay out every screen the same way on the 1920x1080 reference canvas.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiBuild.h"

#include <functional>
#include <string>

class MenuStyle {
public:
    static inline const Vector4 Backdrop{0.16f, 0.11f, 0.08f, 1.0f};
    static inline const Vector4 PanelColor{0.98f, 0.93f, 0.80f, 1.0f};
    static inline const Vector4 BoxColor{0.36f, 0.24f, 0.16f, 0.96f};
    static inline const Vector4 Dim{0.0f, 0.0f, 0.0f, 0.6f};
    static inline const Vector4 TextLight{1.0f, 0.97f, 0.88f, 1.0f};
    static inline const Vector4 TextDark{0.22f, 0.14f, 0.08f, 1.0f};

    // Defines the menu sprites once (buttons, logo, switches, locks).
    static void DefineSprites();

    // A traced button with a label that runs `onClick` when pressed; the label is light on the dark button
    // sprite and dark on the others. `fontSize` 0 keeps the standard label size.
    static GameObject& Button(GameObject& parent, const std::string& name, const std::string& label, const UiRect& rect,
                              std::function<void()> onClick, const std::string& sprite = "MenuButton",
                              int fontSize = 0);
    // A padlock drawn by shape (a shackle over a body), so a locked button differs from an open one by more
    // than its colour.
    static GameObject& LockIcon(GameObject& parent, const std::string& name, const UiRect& rect);
    // A handle at the slider's value and the value in figures beside it, so neither rests on colour alone.
    static void SliderHandleAndValue(::Slider& slider);
    // A title or body text.
    static GameObject& Label(GameObject& parent, const std::string& name, const std::string& text, const UiRect& rect,
                             int fontSize = 48, Vector4 color = TextLight);
    // The logo picture with the game's name over it.
    static GameObject& Logo(GameObject& parent, const std::string& name, const UiRect& rect);
    // The loading screens' group for the logo, the bar and its label: right of centre, beside the big banner,
    // moved clear of both banners where the screen has no room beside them. Children are placed from its centre.
    static GameObject& LoadingGroup(GameObject& canvas);

    // A listener that calls op on the handler while the handler lives.
    template <class T> static std::function<void()> Call(T& handler, void (T::*op)()) {
        Ref<T> ref(handler);
        return [ref, op] {
            if (ref) (ref.get()->*op)();
        };
    }
    template <class T, class A> static std::function<void()> Call(T& handler, void (T::*op)(A), A arg) {
        Ref<T> ref(handler);
        return [ref, op, arg] {
            if (ref) (ref.get()->*op)(arg);
        };
    }
    // Adds a second listener to a button built earlier (e.g. the click sound).
    static void Also(GameObject& button, std::function<void()> fn);
    // The object and everything under it left out of the trace's object lists (a page added since the traces of
    // the menu flows were written, which they read as before).
    static void Untraced(GameObject& root);
};
