/*
 * Takes an element's rectangle from the shared UI layout and decides whether it is shown by
 * walking its ancestors.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

RectTransform* Graphic::rectTransform() const {
    return UiComponents::Exact<RectTransform>(gameObject());
}

Rect Graphic::screenRect() const {
    // The layout is only asked for objects with a RectTransform.
    return rectTransform() ? UiLayout::Of(gameObject()).rect : Rect{};
}

bool Graphic::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    bool underCanvas = false;
    for (const GameObject* p = &gameObject(); p; p = p->parent()) {
        if (auto* c = UiComponents::Exact<Canvas>(*p)) {
            // One disabled canvas anywhere above hides the element, even under a nearer enabled
            // one.
            if (!c->enabled()) return false;
            underCanvas = true;
        }
    }
    return underCanvas;
}
