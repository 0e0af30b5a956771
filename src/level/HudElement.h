// Marks a part of the play screen (a health bar, the clock, a top button, a control) that guidance markers and
// the goal pointer keep clear of. What it covers is read from its shown graphics, again only once they changed.
#pragma once

#include "level/HudRects.h"
#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

#include <vector>

class HudElement : public Component {
    HM_COMPONENT(HudElement)

public:
    // The screen rectangles of every element that shows now (under an enabled canvas), one per element.
    static std::vector<Rect> Shown();
    // The same, added to `out`.
    static void AddShown(std::vector<Rect>& out);

private:
    HudRects::FootprintMemo footprint_;
};
