/*
 * Tells whether a layout computed earlier may be reused, by comparing saved counters and values
 * with the current ones. Begin must come first, as it takes the snapshot and empties the lists;
 * Add and AddChain then record what the layout depends on, and Current checks it all. UiLayoutMemo
 * runs this cycle for one object and recomputes its layout when the check fails or another object
 * is asked for.
 */
#include "platform/ui/UiWatch.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

UiWatch::CanvasSettings UiWatch::SettingsOf(const Canvas& c) {
    return {&c, c.referenceResolution, c.matchWidthOrHeight, c.fitReferenceWidth};
}

UiWatch::Placement UiWatch::PlacementOf(const RectTransform& rt) {
    // Six Vector2 values, the count that Same loops over; a field added here needs the array and
    // that loop to grow too.
    return {&rt, {rt.anchorMin, rt.anchorMax, rt.pivot, rt.sizeDelta, rt.anchoredPosition, rt.fitScale}};
}

bool UiWatch::Same(const Placement& a, const Placement& b) {
    for (int i = 0; i < 6; ++i)
        if (a.fields[i] != b.fields[i]) return false;
    return true;
}

void UiWatch::Begin() {
    begun_ = true;
    tree_ = GameObject::treeVersion();
    components_ = Engine::componentSetVersion();
    changes_ = RectTransform::changeCount();
    moves_ = Transform::moveCount();
    width_ = Screen::width();
    height_ = Screen::height();
    uiScale_ = Canvas::uiScale();
    rects_.clear();
    placements_.clear();
    transforms_.clear();
    canvases_.clear();
}

void UiWatch::Add(const GameObject& go, bool placementByValue) {
    if (const RectTransform* rt = UiComponents::Exact<RectTransform>(go)) {
        if (placementByValue)
            placements_.push_back(PlacementOf(*rt));
        else
            rects_.push_back(rt);
        transforms_.push_back(&go.transform());
    }
    if (const Canvas* canvas = UiComponents::Exact<Canvas>(go)) canvases_.push_back(SettingsOf(*canvas));
}

void UiWatch::AddChain(const GameObject& go) {
    for (const GameObject* p = &go; p; p = p->parent()) Add(*p);
}

bool UiWatch::Current() const {
    // The versions first: while they hold, every element and canvas kept here still exists.
    if (!begun_ || tree_ != GameObject::treeVersion() || components_ != Engine::componentSetVersion() ||
        width_ != Screen::width() || height_ != Screen::height() || uiScale_ != Canvas::uiScale())
        return false;
    // A stamp above the snapshot means a later write: with changes_ at 10, an element stamped 12
    // is stale and one stamped 10 still holds.
    for (const RectTransform* rt : rects_)
        if (rt->changedAt() > changes_) return false;
    for (const Placement& p : placements_)
        if (!Same(PlacementOf(*p.rect), p)) return false;
    for (const Transform* t : transforms_)
        if (t->movedAt() > moves_) return false;
    for (const CanvasSettings& c : canvases_)
        if (!(SettingsOf(*c.canvas) == c)) return false;
    return true;
}

const UiLayout& UiLayoutMemo::Of(const GameObject& go) {
    if (&go != go_ || !watch_.Current()) {
        // Computed before Begin, so counters raised during the layout itself are already part of
        // the snapshot.
        layout_ = UiLayout::Of(go);
        go_ = &go;
        watch_.Begin();
        watch_.AddChain(go);
    }
    return layout_;
}
