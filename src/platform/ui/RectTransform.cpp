/*
 * Works out where a UI element sits on screen and turns a screen point back into an anchored
 * offset. Reads go through UiLayout, which yields the rectangle and the pixels per reference
 * pixel; SetScreenPosition inverts that placement against the parent's layout. The parent is the
 * nearest ancestor with a RectTransform, so plain objects in between are skipped.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace {
RectTransform* NearestRectAbove(const GameObject& go) {
    for (GameObject* p = go.parent(); p; p = p->parent())
        if (auto* rt = UiComponents::Exact<RectTransform>(*p)) return rt;
    return nullptr;
}

bool IsCanvasRoot(const GameObject& go) {
    // A canvas nested under a RectTransform does not count as a root, so SetScreenPosition still
    // moves it.
    return UiComponents::Exact<Canvas>(go) && !NearestRectAbove(go);
}

// The layout this element is placed in.
UiLayout ParentLayout(const GameObject& go) {
    if (auto* parent = NearestRectAbove(go)) return UiLayout::Of(parent->gameObject());
    float scale = 1.0f;
    // Without a parent rectangle the screen is the parent, scaled by the nearest canvas, this
    // object's own included.
    for (const GameObject* p = &go; p; p = p->parent())
        if (auto* c = UiComponents::Exact<Canvas>(*p)) {
            scale = c->scaleFactor();
            break;
        }
    return UiLayout::Screen(scale);
}
} // namespace

// Each field needs a Changed bound to the new object, or writes to the copy would stamp the
// source. changedAt_ is left out, so the copy takes a fresh number.
RectTransform::RectTransform(const RectTransform& o)
    : Component(o), anchorMin(Changed{this}, o.anchorMin), anchorMax(Changed{this}, o.anchorMax),
      pivot(Changed{this}, o.pivot), sizeDelta(Changed{this}, o.sizeDelta),
      anchoredPosition(Changed{this}, o.anchoredPosition), fitScale(Changed{this}, o.fitScale) {}

Rect RectTransform::ScreenRect() const {
    return UiLayout::Of(gameObject()).rect;
}

Vector2 RectTransform::unitScale() const {
    return UiLayout::Of(gameObject()).unit;
}

void RectTransform::SetScreenPosition(const Vector3& screenPoint) {
    const GameObject& go = gameObject();
    if (IsCanvasRoot(go)) return;
    UiLayout p = ParentLayout(go);
    Vector2 ppos(p.rect.x, p.rect.y);
    Vector2 psize(p.rect.width, p.rect.height);
    Vector2 aMin = ppos + anchorMin * psize;
    Vector2 span = (anchorMax - anchorMin) * psize;
    // Example: parent x 100, width 800, anchors 0.25 and 0.75, pivot 0.5 give aMin 300, span 400,
    // base 500; with unit 2, screen x 560 stores 30.
    Vector2 base = aMin + span * pivot;
    // A zero unit would divide by zero, so it counts as 1.
    Vector2 unit(p.unit.x != 0.0f ? p.unit.x : 1.0f, p.unit.y != 0.0f ? p.unit.y : 1.0f);
    anchoredPosition = (Vector2(screenPoint.x, screenPoint.y) - base) / unit;
}

Vector3 RectTransform::screenPosition() const {
    Rect r = ScreenRect();
    return {r.x + pivot.x * r.width, r.y + pivot.y * r.height, 0.0f};
}

Canvas* RectTransform::canvas() const {
    for (const GameObject* p = &gameObject(); p; p = p->parent())
        if (auto* c = UiComponents::Exact<Canvas>(*p)) return c;
    return nullptr;
}

RectTransform* RectTransform::parentRect() const {
    return NearestRectAbove(gameObject());
}

RectTransform& RectTransform::Anchor(Vector2 anchorAndPivot) {
    return Anchor(anchorAndPivot, anchorAndPivot, anchorAndPivot);
}

RectTransform& RectTransform::Anchor(Vector2 min, Vector2 max) {
    return Anchor(min, max, pivot);
}

RectTransform& RectTransform::Anchor(Vector2 min, Vector2 max, Vector2 pivotPoint) {
    anchorMin = min;
    anchorMax = max;
    pivot = pivotPoint;
    return *this;
}

RectTransform& RectTransform::SetRect(Vector2 position, Vector2 size) {
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

RectTransform& RectTransform::Stretch(float inset) {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    anchoredPosition = Vector2(0.0f);
    // The size is relative to the anchor span, so an inset of 10 stores -20.
    sizeDelta = Vector2(-2.0f * inset);
    return *this;
}
