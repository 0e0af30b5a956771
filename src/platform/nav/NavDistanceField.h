// Engine-internal: distances to the edge of the walkable area over a compact heightfield, two chamfer sweeps over
// the span links (2 a side, 3 a diagonal), for the erosion by the agent's radius and for the watershed.
#pragma once

#include "platform/nav/NavCompactField.h"

namespace NavDistanceField {

// What rcErodeWalkableArea does to the areas: spans nearer than `radius` cells to an unwalkable span or to the
// field's open edge become unwalkable.
void Erode(int radius, rcCompactHeightfield& chf, const NavSpanLinks& links);

// What rcBuildDistanceField gives, byte for byte: chf.dist (each span's distance to the edge of its area,
// blurred) and chf.maxDistance. False when out of memory.
bool Build(rcCompactHeightfield& chf, const NavSpanLinks& links);

} // namespace NavDistanceField
