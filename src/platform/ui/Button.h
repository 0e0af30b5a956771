// A pressable UI element: click listeners, the interactable flag and a tint for pressed and disabled looks.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiEvent.h"

class Button : public Component {
    HM_COMPONENT(Button)
    ClickEvent onClick;
    bool interactable = true;
    Ref<Image> targetGraphic; // tinted by the state; the Image on the same object when unset
    Vector4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vector4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Fires onClick when interactable and active in hierarchy; false when it did not fire.
    bool Press();
    bool isPressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }
    // The tint multiplied into the target graphic's colour for the current state.
    Vector4 stateTint() const;
    Image* graphic() const;

    // Script operation "Press" so `call Obj.Press` works too.
    static void DeclareOperations(Operations<Button>& ops) { ops.Add("Press", &Button::PressOperation); }

private:
    void PressOperation() { Press(); }
    bool pressed_ = false;
};
