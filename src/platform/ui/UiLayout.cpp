/*
 * Works out screen rectangles of UI elements from the top down. Screen gives the starting layout,
 * and Child derives an element's rectangle from its parent's, passing the accumulated scale on in
 * unit. Of does this for a single object by collecting its ancestors upwards, then applying Child
 * back down the chain.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

template <class T> T* UiComponents::Exact(const GameObject& go) {
    const TypeInfo* want = &T::StaticType();
    for (auto& c : go.components())
        if (&c->GetType() == want && !c->isDestroyed()) return static_cast<T*>(c.get());
    return nullptr;
}
// The template body is in this file, so other files can link only against the types instantiated
// here; a new type needs its own line.
template RectTransform* UiComponents::Exact<RectTransform>(const GameObject&);
template Canvas* UiComponents::Exact<Canvas>(const GameObject&);

UiLayout UiLayout::Screen(float canvasScale) {
    return {Rect{0.0f, 0.0f, static_cast<float>(::Screen::width()), static_cast<float>(::Screen::height())},
            Vector2(canvasScale)};
}

// In a 1280 by 720 parent at unit 1, anchors and pivot (1, 1), offset (-20, -20) and size (200,
// 100) put the pivot at (1260, 700) and the rectangle's origin at (1060, 600).
UiLayout UiLayout::Child(const RectTransform& rt) const {
    const GameObject& go = rt.gameObject();
    Vector2 ppos(rect.x, rect.y);
    Vector2 psize(rect.width, rect.height);
    Vector2 aMin = ppos + rt.anchorMin * psize;
    Vector2 span = (rt.anchorMax - rt.anchorMin) * psize;
    Vector2 size = span + rt.sizeDelta * unit;
    Vector2 pivotPos = aMin + span * rt.pivot + rt.anchoredPosition * unit;
    Vector2 scale = Vector2(go.transform().localScale.x, go.transform().localScale.y) * rt.fitScale;
    // Scaled after pivotPos is fixed, so the element grows or shrinks about its pivot.
    size *= scale;
    Vector2 pos = pivotPos - rt.pivot * size;
    return {Rect{pos.x, pos.y, size.x, size.y}, unit * scale};
}

UiLayout UiLayout::Of(const GameObject& go) {
    // The chain of RectTransforms from the top down; a canvas root (no RectTransform above it) covers the screen.
    const GameObject* chain[64];
    int n = 0;
    float scale = 1.0f;
    bool scaleFound = false;
    const GameObject* top = nullptr;
    for (const GameObject* p = &go; p; p = p->parent()) {
        // The nearest canvas going up supplies the scale; canvases further up are ignored.
        if (!scaleFound)
            if (auto* c = UiComponents::Exact<Canvas>(*p)) {
                scale = c->scaleFactor();
                scaleFound = true;
            }
        if (UiComponents::Exact<RectTransform>(*p)) {
            if (n == 64) break; // deeper than any real UI; lay out from here
            chain[n++] = p;
            top = p;
        }
    }
    if (!top) return Screen(scale);
    UiLayout l = Screen(scale);
    int start = n - 1;
    if (UiComponents::Exact<Canvas>(*chain[start])) --start; // the canvas root itself is the screen
    for (int i = start; i >= 0; --i) l = l.Child(*UiComponents::Exact<RectTransform>(*chain[i]));
    return l;
}
