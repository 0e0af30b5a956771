// Engine-internal: a tile's contours cut into convex polygons, as rcBuildPolyMesh cuts them.
#pragma once

#include <Recast.h>

namespace NavPolyMesh {

// What rcBuildPolyMesh gives, byte for byte: the contours triangulated, the triangles merged into convex
// polygons of up to nvp vertices, vertices on the tile's border between two polygons removed, and the polygons'
// neighbours and portals. False when out of memory or with too many vertices.
bool Build(const rcContourSet& cset, int nvp, rcPolyMesh& mesh);

} // namespace NavPolyMesh
