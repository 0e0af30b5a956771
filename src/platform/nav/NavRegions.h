// Engine-internal: the walkable spans of a compact heightfield split into regions by watershed over the distance
// field, as rcBuildRegions splits them, read through the span links.
#pragma once

#include "platform/nav/NavCompactField.h"

namespace NavRegions {

// What rcBuildRegions gives, byte for byte: each span's region (chf.spans[i].reg), chf.maxRegions and
// chf.borderSize. Needs the distance field. False when the field has more regions than an id can name.
bool Build(rcCompactHeightfield& chf, const NavSpanLinks& links, int borderSize, int minRegionArea,
           int mergeRegionArea);

} // namespace NavRegions
