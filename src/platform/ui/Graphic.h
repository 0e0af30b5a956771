// Base of the drawable UI elements (images, texts): a tint colour and whether it catches taps.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

class RectTransform;

class Graphic : public Component {
public:
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f}; // RGBA, alpha 0 is invisible but still catches taps
    bool raycastTarget = true;

    // The RectTransform on the same object, or nullptr.
    RectTransform* rectTransform() const;
    // The element's rectangle on screen (empty without a RectTransform).
    Rect screenRect() const;
    // Shown: enabled, object active in hierarchy, under an enabled canvas.
    bool isVisible() const;
};
