#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // A listener's fault is logged against this button; the press still counts as made.
    SafeCall(*this, "onClick", [&] { onClick.Invoke(); });
    return true;
}

Vector4 Button::stateTint() const {
    if (!interactable) return disabledColor;
    if (pressed_) return pressedColor;
    return normalColor;
}

Image* Button::graphic() const {
    if (targetGraphic) return targetGraphic.get();
    return GetComponent<Image>();
}
