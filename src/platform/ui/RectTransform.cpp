#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"

namespace {
struct Layout {
    Rect rect;
    Vector2 unit{1.0f};
};

RectTransform* NearestRectAbove(const GameObject& go) {
    for (GameObject* p = go.parent(); p; p = p->parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

float NearestCanvasScale(const GameObject& go) {
    for (const GameObject* p = &go; p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) return c->scaleFactor();
    return 1.0f;
}

Layout ScreenLayout(float unit) {
    return {Rect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
            Vector2(unit)};
}

Layout ComputeLayout(const RectTransform& rt);

// The rectangle this element's children are laid out in, and its units.
Layout ParentLayout(const RectTransform& rt) {
    const GameObject& go = rt.gameObject();
    if (auto* parent = NearestRectAbove(go)) return ComputeLayout(*parent);
    return ScreenLayout(NearestCanvasScale(go));
}

Layout ComputeLayout(const RectTransform& rt) {
    const GameObject& go = rt.gameObject();
    // A canvas root always covers the screen, whatever its own fields say.
    if (auto* c = go.GetComponent<Canvas>(); c && !NearestRectAbove(go)) return ScreenLayout(c->scaleFactor());
    Layout p = ParentLayout(rt);
    Vector2 ppos(p.rect.x, p.rect.y);
    Vector2 psize(p.rect.width, p.rect.height);
    Vector2 aMin = ppos + rt.anchorMin * psize;
    Vector2 aMax = ppos + rt.anchorMax * psize;
    Vector2 span = aMax - aMin;
    Vector2 size = span + rt.sizeDelta * p.unit;
    Vector2 pivotPos = aMin + span * rt.pivot + rt.anchoredPosition * p.unit;
    Vector2 scale(go.transform().localScale.x, go.transform().localScale.y);
    size *= scale;
    Vector2 pos = pivotPos - rt.pivot * size;
    return {Rect{pos.x, pos.y, size.x, size.y}, p.unit * scale};
}
} // namespace

Rect RectTransform::ScreenRect() const { return ComputeLayout(*this).rect; }

Vector2 RectTransform::unitScale() const { return ComputeLayout(*this).unit; }

void RectTransform::SetScreenPosition(const Vector3& screenPoint) {
    const GameObject& go = gameObject();
    if (go.GetComponent<Canvas>() && !NearestRectAbove(go)) return;
    Layout p = ParentLayout(*this);
    Vector2 ppos(p.rect.x, p.rect.y);
    Vector2 psize(p.rect.width, p.rect.height);
    Vector2 aMin = ppos + anchorMin * psize;
    Vector2 span = (anchorMax - anchorMin) * psize;
    Vector2 base = aMin + span * pivot;
    Vector2 unit(p.unit.x != 0.0f ? p.unit.x : 1.0f, p.unit.y != 0.0f ? p.unit.y : 1.0f);
    anchoredPosition = (Vector2(screenPoint.x, screenPoint.y) - base) / unit;
}

Vector3 RectTransform::screenPosition() const {
    Rect r = ScreenRect();
    return {r.x + pivot.x * r.width, r.y + pivot.y * r.height, 0.0f};
}

Canvas* RectTransform::canvas() const {
    for (const GameObject* p = &gameObject(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) return c;
    return nullptr;
}

RectTransform* RectTransform::parentRect() const { return NearestRectAbove(gameObject()); }

RectTransform& RectTransform::Anchor(Vector2 anchorAndPivot) { return Anchor(anchorAndPivot, anchorAndPivot, anchorAndPivot); }

RectTransform& RectTransform::Anchor(Vector2 min, Vector2 max) { return Anchor(min, max, pivot); }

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
    sizeDelta = Vector2(-2.0f * inset);
    return *this;
}
