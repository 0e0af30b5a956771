// Engine-internal: the open spans of a solid heightfield, filtered for the agent and linked to their neighbours,
// as one pass over flat arrays instead of a walk of the span lists per filter.
#pragma once

#include <Recast.h>

#include <cstddef>
#include <vector>

// The span each compact span connects to in each direction (Recast's order: -x, +z, +x, -z): what the passes
// over the field read instead of decoding connections through the cells. Where there is none the link is `none`,
// one past the last span, whose own links lead back to it: a pass can read a value kept there instead of
// branching.
struct NavSpanLinks {
    std::vector<int> next; // 4 per span, and 4 for `none`
    int none = 0;
    int at(int span, int dir) const { return next[static_cast<std::size_t>(4 * span + dir)]; }
};

namespace NavCompactField {

// The compact heightfield rcFilterLowHangingWalkableObstacles, rcFilterLedgeSpans and
// rcFilterWalkableLowHeightSpans followed by rcBuildCompactHeightfield make of `hf`, byte for byte; `hf` itself
// is left as it is. False when out of memory.
bool Build(int walkableHeight, int walkableClimb, const rcHeightfield& hf, rcCompactHeightfield& chf,
           NavSpanLinks& links);

} // namespace NavCompactField
