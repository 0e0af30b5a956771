// Engine-internal: the outlines of a compact heightfield's regions, traced over the span links and simplified,
// as rcBuildContours traces them.
#pragma once

#include "platform/nav/NavCompactField.h"

namespace NavContours {

// What rcBuildContours gives with its default flags (wall edges tessellated), byte for byte: the contour set,
// each region's holes merged into its outline. False when out of memory.
bool Build(const rcCompactHeightfield& chf, const NavSpanLinks& links, float maxError, int maxEdgeLen,
           rcContourSet& cset);

} // namespace NavContours
