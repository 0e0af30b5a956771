// Where the play guidance is drawn, for the screen marks beside a screenshot (the contrast check): each shown dot
// of the route trail, the way-point markers, the goal pointer's arrow, the tutorial's and the captions' arrows and
// the health bars, each with its fill and, where it has one, its outline.
#pragma once

#include "platform/core/ScreenMarks.h"

#include <vector>

class Image;

namespace GuidanceMarks {
// Registers Collect as the screen marks' "Guidance" source.
void Register();
void Collect(std::vector<ScreenMark>& out);
// An image's drawn shape as the renderer draws it (its sprite, its rectangle, its own turn): a sprite of pieces is
// taken as outlined sprites are built, its first piece the outline and its last the fill.
ScreenMark ImageMark(const Image& image, const char* kind);
} // namespace GuidanceMarks
