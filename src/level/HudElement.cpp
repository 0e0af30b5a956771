#include "level/HudElement.h"

#include "level/HudRects.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

std::vector<Rect> HudElement::Shown() {
    std::vector<Rect> out;
    for (HudElement* e : FindObjectsOfType<HudElement>()) {
        Rect r;
        if (HudRects::Footprint(e->gameObject(), r)) out.push_back(r);
    }
    return out;
}
