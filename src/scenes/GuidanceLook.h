// The look of the guidance drawn on the play screen's UI (the goal pointer, the way-point markers, the tutorial's
// and the captions' arrows): a bright shape on a dark outline, the trail dots' rim colour, so that each reads
// against grass, walls and sky alike.
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

#include <string>

namespace GuidanceLook {
inline const Vector4 kOutline{0.16f, 0.1f, 0.04f, 1.0f};

// A triangle pointing up that fills a box `aspect` (width over height) wide, its dark outline `outline` wide (a
// share of the box's short side) inside the same box: the outline first, the bright fill last.
Sprite OutlinedTriangle(const std::string& name, Vector4 fill, float aspect, float outline = 0.08f);
// A ring as wide as its box, `width` of the box's side, inside a dark ring `outline` wider on each side.
Sprite OutlinedRing(const std::string& name, Vector4 fill, float width = 0.1f, float outline = 0.035f);
} // namespace GuidanceLook
