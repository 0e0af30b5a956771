#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Rect Graphic::screenRect() const {
    auto* rt = rectTransform();
    return rt ? rt->ScreenRect() : Rect{};
}

bool Graphic::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    bool underCanvas = false;
    for (const GameObject* p = &gameObject(); p; p = p->parent()) {
        if (auto* c = p->GetComponent<Canvas>()) {
            if (!c->enabled()) return false;
            underCanvas = true;
        }
    }
    return underCanvas;
}
