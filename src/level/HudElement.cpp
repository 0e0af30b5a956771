/*
 * Collects the rectangles of live, enabled elements that draw something, each through its own
 * memo, so an unchanged element needs no new walk.
 */
#include "level/HudElement.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

std::vector<Rect> HudElement::Shown() {
    std::vector<Rect> out;
    AddShown(out);
    return out;
}

void HudElement::AddShown(std::vector<Rect>& out) {
    for (auto [base, e] : Engine::ComponentsOfType<HudElement>()) {
        if (e->isDestroyed() || !e->isActiveAndEnabled()) continue;
        Rect r;
        if (e->footprint_.Get(e->gameObject(), r)) out.push_back(r);
    }
}
