// Engine-internal: the convex solids of a bake written into a Recast heightfield, filled from bottom to top.
#pragma once

#include "platform/nav/NavMeshBuilder.h"

#include <Recast.h>

struct NavSolidBounds {
    Vector3 lo{INFINITY}, hi{-INFINITY};
    void Add(const Vector3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

namespace NavSolidRaster {

// The world box a solid fills.
NavSolidBounds Bounds(const NavSolid& s);

// Fills the heightfield's columns the solid stands in, its top walkable where its surface there is no steeper
// than the cosine given. `everyColumn`: a line cast down each column even for an unrotated box. False when Recast ran
// out of memory.
bool Fill(rcContext& ctx, const NavSolid& solid, const NavSolidBounds& b, float cosSlope, int walkableClimb,
          rcHeightfield& hf, bool everyColumn = false);

} // namespace NavSolidRaster
