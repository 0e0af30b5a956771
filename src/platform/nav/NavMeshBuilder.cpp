/*
 * Bakes triangles and solid shapes into a Detour navigation mesh made of square tiles, and bakes
 * chosen tiles again when spaces are carved out of it. A full build cleans the input, measures its
 * bounds, lays a tile grid over them, lists which input touches which tile, bakes the tiles on
 * several threads and then adds the results on the calling thread. The input and its layout stay
 * attached to the finished mesh, so that a later rebuild runs the same tile bake on the same grid.
 * The threads share one job, which they only read; a rebuild changes it for a moment, so rebuilds
 * of one mesh must not overlap.
 */
#include "platform/nav/NavMeshBuilder.h"

#include "platform/core/CpuCount.h"
#include "platform/nav/NavCompactField.h"
#include "platform/nav/NavContours.h"
#include "platform/nav/NavDistanceField.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavPolyMesh.h"
#include "platform/nav/NavRegions.h"
#include "platform/nav/NavSolidRaster.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace {
// Beyond this the input is wrong (a stray vertex far away) rather than a big level; refuse instead of hanging.
constexpr long long kMaxCells = 400LL * 1000 * 1000;
// 16384 is also what the 14 tile bits allowed in Build can number; raise one and the other must
// follow, at the cost of polygon bits.
constexpr int kMaxTiles = 1 << 14;
// Polygons that are not walkable get flags of 0 instead, which no Detour filter asking for a set
// flag lets through.
constexpr unsigned short kWalkFlag = 1;

bool Finite(float f) {
    return std::isfinite(f);
}

// What the tile bakes read. The pointers lead into the NavTileSource that holds the job, and
// tileTris and tileSolids hold indices, so the vectors behind them must not be reordered once the
// tiles are laid out.
struct Job {
    const std::vector<float>* verts;
    const std::vector<int>* tris;
    const std::vector<unsigned char>* areas;
    const std::vector<NavSolid>* solids;
    std::vector<NavSolidBounds> solidBounds;
    std::vector<std::vector<int>> tileTris;   // triangle indices per tile
    std::vector<std::vector<int>> tileSolids; // solid indices per tile
    rcConfig cfg;
    NavMeshBuildSettings s;
    int tilesX = 0, tilesZ = 0;
    // Tile edge in world units: 64 cells of 0.25 make 16.
    float tileWorld = 0.0f;
    float bmin[3], bmax[3];
    const std::vector<NavCarve>* carves = nullptr; // spaces left unwalkable; none at the first bake
};

// One baked tile in memory from Detour's allocator. Null data means there is no tile; otherwise
// the holder has to pass it to a mesh or release it with dtFree.
struct TileBlob {
    unsigned char* data = nullptr;
    int size = 0;
};

// Closes the open spans inside an upright prism over the footprint. Fewer than three corners
// enclose no area and are skipped; Recast takes the height range from the two limits, not from the
// corners' y.
void MarkCarve(rcContext* ctx, const NavCarve& c, float climb, rcCompactHeightfield& chf) {
    if (c.footprint.size() < 3) return;
    std::vector<float> verts;
    for (const Vector3& p : c.footprint) verts.insert(verts.end(), {p.x, c.minY, p.z});
    // Ground the space stands on counts as inside it.
    rcMarkConvexPolyArea(ctx, verts.data(), static_cast<int>(c.footprint.size()), c.minY - climb, c.maxY, RC_NULL_AREA,
                         chf);
}

// From the solid voxels to the regions of the open ones over them: Recast's own passes for the reference bake,
// ours otherwise (the same bytes, faster), which leave `links` set for the contours.
bool RegionsOf(const Job& job, const rcConfig& cfg, rcContext& ctx, rcHeightfield& hf, rcCompactHeightfield& chf,
               NavSpanLinks& links) {
    // Carved before the erosion, so agents keep their radius off a carved space as off a wall.
    auto carve = [&] {
        // Does nothing on a first bake, where carves is null. It needs the compact field filled,
        // so both branches call it right after building that.
        if (job.carves)
            for (const NavCarve& c : *job.carves) MarkCarve(&ctx, c, job.s.agentClimb, chf);
    };
    if (job.s.referenceBake) {
        // These filters work on the solid field, so they come before the compact one is built. Low
        // obstacles go first: run after the ledge filter, this one could make walkable again what
        // that one had ruled out.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, hf);
        if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, hf, chf)) return false;
        carve();
        // The order is fixed: distances are measured on the eroded area, and regions grow from the
        // distances. The first failure skips the rest.
        return rcErodeWalkableArea(&ctx, cfg.walkableRadius, chf) && rcBuildDistanceField(&ctx, chf) &&
               rcBuildRegions(&ctx, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
    }
    // Timed under Recast's labels, so that a timing context compares the two.
    {
        rcScopedTimer timer(&ctx, RC_TIMER_BUILD_COMPACTHEIGHTFIELD);
        // Takes the solid field without the separate filter passes of the reference branch, and
        // fills the links that the steps below and the contours read.
        if (!NavCompactField::Build(cfg.walkableHeight, cfg.walkableClimb, hf, chf, links)) return false;
    }
    carve();
    {
        rcScopedTimer timer(&ctx, RC_TIMER_ERODE_AREA);
        NavDistanceField::Erode(cfg.walkableRadius, chf, links);
    }
    {
        rcScopedTimer timer(&ctx, RC_TIMER_BUILD_DISTANCEFIELD);
        if (!NavDistanceField::Build(chf, links)) return false;
    }
    rcScopedTimer timer(&ctx, RC_TIMER_BUILD_REGIONS);
    return NavRegions::Build(chf, links, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
}

// One tile through the Recast pipeline; an empty blob when nothing walkable falls in it.
TileBlob BuildTile(const Job& job, int tx, int tz, rcContext& ctx) {
    // Each early return below hands back this empty blob, so a step that fails looks to the caller
    // like a tile with nothing walkable.
    TileBlob out;
    // Tiles are stored row by row along x: in a grid 5 wide, tile (2, 1) is at 1 * 5 + 2 = 7.
    const auto& tris = job.tileTris[static_cast<size_t>(tz * job.tilesX + tx)];
    const auto& solids = job.tileSolids[static_cast<size_t>(tz * job.tilesX + tx)];
    if (tris.empty() && solids.empty()) return out;
    // A copy, because the job is shared between threads and the bounds differ for each tile.
    rcConfig cfg = job.cfg;
    // The box is widened by the border on each side to match cfg.width. With cells of 0.25, 64
    // cells to a tile and a border of 5, tile 1 covers 16 to 32 from the origin but is voxelized
    // from 14.75 to 33.25, which is 74 cells.
    cfg.bmin[0] = job.bmin[0] + static_cast<float>(tx) * job.tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] = job.bmin[2] + static_cast<float>(tz) * job.tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] =
        job.bmin[0] + static_cast<float>(tx + 1) * job.tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] =
        job.bmin[2] + static_cast<float>(tz + 1) * job.tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;
    // The tiles share one height range, so heights are rounded from the same base and neighbouring
    // edges can meet.
    cfg.bmin[1] = job.bmin[1];
    cfg.bmax[1] = job.bmax[1];

    // Frees whatever was allocated so far on any return; the Recast free functions accept null.
    struct Owned {
        rcHeightfield* hf = nullptr;
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        ~Owned() {
            rcFreeHeightField(hf);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } o;

    o.hf = rcAllocHeightfield();
    if (!o.hf || !rcCreateHeightfield(&ctx, *o.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return out;
    const float* v = job.verts->data();
    const int* t = job.tris->data();
    // Triangles too steep to walk go in as well, with area 0: they still stand in the way and take
    // headroom from floors below.
    for (int ti : tris) {
        const int* tri = t + 3 * ti;
        if (!rcRasterizeTriangle(&ctx, v + 3 * tri[0], v + 3 * tri[1], v + 3 * tri[2],
                                 (*job.areas)[static_cast<size_t>(ti)], *o.hf, cfg.walkableClimb))
            return out;
    }
    // Solids fill their cells from bottom to top, so no floor survives inside them.
    const float cosSlope = std::cos(job.s.agentSlope * Mathf::Deg2Rad);
    for (int si : solids)
        if (!NavSolidRaster::Fill(ctx, (*job.solids)[static_cast<size_t>(si)], job.solidBounds[static_cast<size_t>(si)],
                                  cosSlope, cfg.walkableClimb, *o.hf, job.s.referenceBake))
            return out;
    o.chf = rcAllocCompactHeightfield();
    // Kept per thread, so its storage can serve the next tile. RegionsOf sets it on the quick path
    // before the contours read it; the reference path uses it nowhere.
    thread_local NavSpanLinks links;
    if (!o.chf || !RegionsOf(job, cfg, ctx, *o.hf, *o.chf, links)) return out;
    // The compact field has replaced it, so its memory goes back before the later steps. Without
    // the null below, Owned would free it twice.
    rcFreeHeightField(o.hf);
    o.hf = nullptr;

    o.cset = rcAllocContourSet();
    if (!o.cset) return out;
    if (job.s.referenceBake) {
        if (!rcBuildContours(&ctx, *o.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.cset)) return out;
    } else {
        rcScopedTimer timer(&ctx, RC_TIMER_BUILD_CONTOURS);
        if (!NavContours::Build(*o.chf, links, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.cset)) return out;
    }
    if (o.cset->nconts == 0) return out;
    o.pmesh = rcAllocPolyMesh();
    if (!o.pmesh) return out;
    if (job.s.referenceBake) {
        if (!rcBuildPolyMesh(&ctx, *o.cset, cfg.maxVertsPerPoly, *o.pmesh)) return out;
    } else {
        rcScopedTimer timer(&ctx, RC_TIMER_BUILD_POLYMESH);
        if (!NavPolyMesh::Build(*o.cset, cfg.maxVertsPerPoly, *o.pmesh)) return out;
    }
    o.dmesh = rcAllocPolyMeshDetail();
    if (!o.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *o.pmesh, *o.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *o.dmesh))
        return out;
    // Vertex indices are 16 bits wide and 0xffff marks an unused corner, so a tile must stay below
    // that many vertices.
    if (o.pmesh->npolys == 0 || o.pmesh->nverts >= 0xffff) return out;
    // The flag is set before the area is cleared, since it is read from the area; the other way
    // round, walkable polygons would get flag 0. Area 0 then becomes the plain ground type in
    // Detour.
    for (int i = 0; i < o.pmesh->npolys; ++i) {
        o.pmesh->flags[i] = o.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
        if (o.pmesh->areas[i] == RC_WALKABLE_AREA) o.pmesh->areas[i] = 0;
    }

    dtNavMeshCreateParams p;
    // Zeroed fields also mean no off-mesh connections and no user id.
    std::memset(&p, 0, sizeof p);
    p.verts = o.pmesh->verts;
    p.vertCount = o.pmesh->nverts;
    p.polys = o.pmesh->polys;
    p.polyAreas = o.pmesh->areas;
    p.polyFlags = o.pmesh->flags;
    p.polyCount = o.pmesh->npolys;
    p.nvp = o.pmesh->nvp;
    p.detailMeshes = o.dmesh->meshes;
    p.detailVerts = o.dmesh->verts;
    p.detailVertsCount = o.dmesh->nverts;
    p.detailTris = o.dmesh->tris;
    p.detailTriCount = o.dmesh->ntris;
    // These sizes are in world units, unlike the voxel counts of the same names in cfg.
    p.walkableHeight = job.s.agentHeight;
    p.walkableRadius = job.s.agentRadius;
    p.walkableClimb = job.s.agentClimb;
    p.tileX = tx;
    // Detour's tile y is our z. RebuildTiles looks tiles up by this same x, y and layer 0.
    p.tileY = tz;
    p.tileLayer = 0;
    // Taken from the polygon mesh, because the bounds in cfg still include the border.
    rcVcopy(p.bmin, o.pmesh->bmin);
    rcVcopy(p.bmax, o.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
        // Callers test data alone, so a failed tile must not leave a pointer behind.
        out.data = nullptr;
        out.size = 0;
    }
    return out;
}
} // namespace

// The input of a bake, owned, with its tile layout: what a tile is rebuilt from.
struct NavTileSource {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<NavSolid> solids;
    // Points at the vectors above, so a source must not be copied: the copy's job would still read
    // the first one's vectors.
    Job job;
};

// Takes the height range from the lowest and highest corner and the footprint from the hull.
// Corners in one line, or all at one spot, leave fewer than three hull points, which MarkCarve
// then skips.
NavCarve NavCarve::FromCorners(const std::vector<Vector3>& corners) {
    NavCarve c;
    if (corners.empty()) return c;
    c.minY = INFINITY;
    c.maxY = -INFINITY;
    for (const Vector3& p : corners) {
        c.minY = std::min(c.minY, p.y);
        c.maxY = std::max(c.maxY, p.y);
    }
    // Convex hull of the corners seen from above (monotone chain), counter-clockwise in x, z.
    std::vector<Vector3> pts = corners;
    // The chain below needs the points from left to right, with ties in x settled by z.
    std::sort(pts.begin(), pts.end(),
              [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    // Above 0 when o, a, b turn counter-clockwise: (0,0), (1,0), (1,1) gives 1. The loops drop the
    // middle point at 0 or less, which removes points on a straight edge and repeated ones too.
    auto cross = [](const Vector3& o, const Vector3& a, const Vector3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    // Room for both chains before the end is trimmed: at most n points going right and n - 1
    // coming back.
    std::vector<Vector3> hull(2 * pts.size());
    size_t k = 0;
    // Lower chain, left to right. For the unit square, (0,1) goes in second and is dropped when
    // (1,0) arrives, as that turn gives -1; (1,1) then stays.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // Upper chain, back from the last point, which the lower chain already ends with. The limit t
    // keeps the lower chain from being popped. The square's chain returns by (0,1) to (0,0).
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f) --k;
        hull[k++] = pts[i - 1];
    }
    // The way back ends on the starting point again, so that copy is dropped. A single corner has
    // no copy and stays.
    hull.resize(k > 1 ? k - 1 : k);
    c.footprint = std::move(hull);
    return c;
}

// Replaces values that are not finite or out of range, and works out the cell sizes left at 0. The
// order matters: cell size needs the resolved radius, cell height the resolved cell size. A radius
// of 0.5 gives cells of about 0.167 by 0.083; a radius of 0 falls back to 0.01 by 0.005.
NavMeshBuildSettings NavMeshBuilder::Resolve(const NavMeshBuildSettings& in) {
    NavMeshBuildSettings s = in;
    auto pos = [](float v, float fallback) { return Finite(v) && v > 0.0f ? v : fallback; };
    s.agentRadius = Finite(in.agentRadius) && in.agentRadius >= 0.0f ? in.agentRadius : 0.5f;
    s.agentHeight = pos(in.agentHeight, 2.0f);
    s.agentClimb = Finite(in.agentClimb) && in.agentClimb >= 0.0f ? in.agentClimb : 0.4f;
    // Stopping at 89 degrees keeps the slope's cosine above zero.
    s.agentSlope = Finite(in.agentSlope) ? Mathf::Clamp(in.agentSlope, 0.0f, 89.0f) : 45.0f;
    s.cellSize = pos(in.cellSize, std::max(0.01f, s.agentRadius / 3.0f));
    s.cellHeight = pos(in.cellHeight, s.cellSize * 0.5f);
    // Clamped rather than replaced by the default: 0 becomes 16, not 64.
    s.tileSize = std::clamp(in.tileSize, 16, 512);
    s.minRegionArea = Finite(in.minRegionArea) && in.minRegionArea >= 0.0f ? in.minRegionArea : 2.0f;
    s.maxThreads = std::max(0, in.maxThreads);
    return s;
}

// Returns null and sets error when there is nothing to return; on success error is left as it was.
std::unique_ptr<NavMeshData> NavMeshBuilder::Build(const std::vector<Vector3>& vertices,
                                                   const std::vector<int>& indices,
                                                   const std::vector<NavSolid>& solidsIn,
                                                   const NavMeshBuildSettings& settings, std::string& error) {
    NavMeshBuildSettings s = Resolve(settings);
    auto source = std::make_shared<NavTileSource>();
    // Keep only whole, finite triangles.
    std::vector<float>& verts = source->verts;
    verts.reserve(vertices.size() * 3);
    // Bad vertices are copied too, so the indices keep their meaning; the triangles that use them
    // are dropped below.
    for (const Vector3& p : vertices) verts.insert(verts.end(), {p.x, p.y, p.z});
    std::vector<int>& tris = source->tris;
    int nv = static_cast<int>(vertices.size());
    // One or two indices left over at the end are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            int ix = indices[i + static_cast<size_t>(k)];
            // The range test has to come first, since it guards the lookup after it.
            ok = ok && ix >= 0 && ix < nv && IsFinite(vertices[static_cast<size_t>(ix)]);
        }
        if (ok) tris.insert(tris.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    int nt = static_cast<int>(tris.size() / 3);
    std::vector<NavSolid>& solids = source->solids;
    // Mesh shapes are left out here without an error; their surface counts only if it also comes
    // in as triangles.
    for (const NavSolid& so : solidsIn)
        if (so.shape.kind != ShapeKind::Mesh && CollisionWorld::IsUsable(so.shape) && IsFinite(so.position))
            solids.push_back(so);
    if (nt == 0 && solids.empty()) {
        error = "nothing to bake";
        return nullptr;
    }
    std::vector<unsigned char>& areas = source->areas;
    areas.assign(static_cast<size_t>(nt), 0);
    rcContext ctx(false);
    if (nt > 0) rcMarkWalkableTriangles(&ctx, s.agentSlope, verts.data(), nv, tris.data(), nt, areas.data());
    // The areas speak for the triangles alone, so with solids present the bake goes on, and an
    // empty result shows up at the end as no tile added.
    if (solids.empty() && std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != 0; })) {
        error = "nothing walkable";
        return nullptr;
    }

    Job& job = source->job;
    job.verts = &verts;
    job.tris = &tris;
    job.areas = &areas;
    job.solids = &solids;
    job.s = s;
    job.bmin[0] = job.bmin[1] = job.bmin[2] = INFINITY;
    job.bmax[0] = job.bmax[1] = job.bmax[2] = -INFINITY;
    // Measured over the kept triangles, not over the vertices, so an unused vertex far away does
    // not stretch the grid.
    for (int t = 0; t < nt; ++t)
        for (int k = 0; k < 3; ++k) {
            const float* p = &verts[static_cast<size_t>(3 * tris[static_cast<size_t>(3 * t + k)])];
            for (int a = 0; a < 3; ++a) {
                job.bmin[a] = std::min(job.bmin[a], p[a]);
                job.bmax[a] = std::max(job.bmax[a], p[a]);
            }
        }
    for (const NavSolid& so : solids) {
        NavSolidBounds b = NavSolidRaster::Bounds(so);
        // Stays in step with solids: one index serves both lists.
        job.solidBounds.push_back(b);
        for (int a = 0; a < 3; ++a) {
            job.bmin[a] = std::min(job.bmin[a], b.lo[a]);
            job.bmax[a] = std::max(job.bmax[a], b.hi[a]);
        }
    }
    // A flat floor has no height: give the voxel column room above it.
    job.bmin[1] -= s.cellHeight;
    job.bmax[1] += s.agentHeight;

    rcConfig& cfg = job.cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounded against the agent: height and radius up, climb down. With cells 0.25 wide and 0.125
    // high, a height of 2 is 16 voxels, a climb of 0.4 is 3 (3.2 rounded down) and a radius of 0.5
    // is 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // From square units to cells: 2 square units at a cell size of 0.25 are 32 cells. The merge
    // size below is a plain 400 cells and does not follow the cell size.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f * 20.0f);
    // The most corners Detour takes for a polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // Erosion reaches walkableRadius cells inward, so walls just past the tile's edge must be in
    // the field too; 3 more cells are spare.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;

    double gw = std::ceil((job.bmax[0] - job.bmin[0]) / cfg.cs), gh = std::ceil((job.bmax[2] - job.bmin[2]) / cfg.cs);
    // Written as a negated "less than" so that NaN is refused along with infinity.
    if (!(gw * gh < static_cast<double>(kMaxCells))) {
        error = "the walkable area is too large for the cell size";
        return nullptr;
    }
    // Rounded up, and at least one: 200 cells at 64 to a tile need 4 tiles, and input with no
    // extent along x still gets one.
    job.tilesX = std::max(1, static_cast<int>(std::ceil(gw / cfg.tileSize)));
    job.tilesZ = std::max(1, static_cast<int>(std::ceil(gh / cfg.tileSize)));
    if (job.tilesX * job.tilesZ > kMaxTiles) {
        error = "the walkable area needs too many tiles";
        return nullptr;
    }
    job.tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;

    // Which triangles touch which tile (with its border).
    job.tileTris.resize(static_cast<size_t>(job.tilesX * job.tilesZ));
    float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    for (int t = 0; t < nt; ++t) {
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int k = 0; k < 3; ++k) {
            const float* p = &verts[static_cast<size_t>(3 * tris[static_cast<size_t>(3 * t + k)])];
            lo[0] = std::min(lo[0], p[0]);
            hi[0] = std::max(hi[0], p[0]);
            lo[1] = std::min(lo[1], p[2]);
            hi[1] = std::max(hi[1], p[2]);
        }
        // Widened by the border, so input near an edge goes to both sides. With tiles of 16 and a
        // border of 1.25, a triangle from 15 to 15.5 reaches from 13.75 to 16.75 and is listed in
        // tiles 0 and 1. The clamps drop what the widening pushes off the grid.
        int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - border - job.bmin[0]) / job.tileWorld)));
        int x1 = std::min(job.tilesX - 1, static_cast<int>(std::floor((hi[0] + border - job.bmin[0]) / job.tileWorld)));
        int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - border - job.bmin[2]) / job.tileWorld)));
        int z1 = std::min(job.tilesZ - 1, static_cast<int>(std::floor((hi[1] + border - job.bmin[2]) / job.tileWorld)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) job.tileTris[static_cast<size_t>(z * job.tilesX + x)].push_back(t);
    }

    job.tileSolids.resize(job.tileTris.size());
    // The same spread over the tiles, by the bounds worked out above.
    for (size_t si = 0; si < solids.size(); ++si) {
        const NavSolidBounds& b = job.solidBounds[si];
        int x0 = std::max(0, static_cast<int>(std::floor((b.lo.x - border - job.bmin[0]) / job.tileWorld)));
        int x1 =
            std::min(job.tilesX - 1, static_cast<int>(std::floor((b.hi.x + border - job.bmin[0]) / job.tileWorld)));
        int z0 = std::max(0, static_cast<int>(std::floor((b.lo.z - border - job.bmin[2]) / job.tileWorld)));
        int z1 =
            std::min(job.tilesZ - 1, static_cast<int>(std::floor((b.hi.z + border - job.bmin[2]) / job.tileWorld)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                job.tileSolids[static_cast<size_t>(z * job.tilesX + x)].push_back(static_cast<int>(si));
    }

    int tiles = job.tilesX * job.tilesZ;
    std::vector<TileBlob> blobs(static_cast<size_t>(tiles));
    // Hands out each tile number once, so each blob has a single writer and needs no lock. Threads
    // that draw quick tiles simply take more of them.
    std::atomic<int> next{0};
    auto work = [&] {
        // A context per thread, so none is used by two at once.
        rcContext local(false);
        for (int i = next++; i < tiles; i = next++)
            blobs[static_cast<size_t>(i)] = BuildTile(job, i % job.tilesX, i / job.tilesX, local);
    };
    int cores = CpuCount::Usable();
    int threads = std::min({tiles, s.maxThreads > 0 ? s.maxThreads : cores, 64});
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well; with one thread the pool stays empty.
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    // The blobs may be read only after this.
    for (auto& th : pool) th.join();

    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    // The same origin the tile bounds were counted from, so Detour finds a position in the tile it
    // was baked for.
    rcVcopy(params.orig, job.bmin);
    params.tileWidth = job.tileWorld;
    params.tileHeight = job.tileWorld;
    // Tile and polygon numbers share 22 bits of Detour's 32-bit references. 12 tiles round up to
    // 16, which takes 4 bits and leaves 18, or 262144 polygons a tile; at 14 tile bits 256 are
    // left.
    int tileBits = std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(tiles)))), 14);
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    auto data = std::make_unique<NavMeshData>();
    bool ok = data->Init(params);
    int added = 0;
    for (auto& b : blobs) {
        if (!b.data) continue;
        // Once Init failed the tiles are only freed.
        if (ok && data->AddTile(b.data, b.size)) {
            ++added;
        } else if (!ok) {
            dtFree(b.data);
        }
    }
    if (!ok || !data->Finish()) {
        error = "the navigation mesh could not be set up";
        return nullptr;
    }
    if (added == 0) {
        error = "nothing walkable is large enough for the agent";
        return nullptr;
    }
    // Handed over last, so only a finished mesh carries a source. Moving the shared pointer leaves
    // the source in place, and the job's pointers with it.
    data->tileSource = std::move(source);
    return data;
}

std::unique_ptr<NavMeshData> NavMeshBuilder::Build(const std::vector<Vector3>& vertices,
                                                   const std::vector<int>& indices,
                                                   const NavMeshBuildSettings& settings, std::string& error) {
    return Build(vertices, indices, {}, settings, error);
}

// Bakes the tiles near the box again from the kept input, on the calling thread, and tells whether
// a tile was removed or added. Nothing remembers earlier carves, so the list must hold all that
// still apply to those tiles; one left out is filled in again.
bool NavMeshBuilder::RebuildTiles(NavMeshData& mesh, const Vector3& lo, const Vector3& hi,
                                  const std::vector<NavCarve>& carves) {
    if (!mesh.tileSource) return false;
    Job& job = mesh.tileSource->job;
    // A tile's bake reads its border too: rebuild the tiles whose bordered area reaches the box.
    float border = static_cast<float>(job.cfg.borderSize) * job.cfg.cs;
    // Floor rather than a plain cast, so that a spot just left of the origin is cell -1, not 0. A
    // box wholly off the grid then gives an empty range and returns false below.
    auto cell = [&](float v, float origin) { return static_cast<int>(std::floor((v - origin) / job.tileWorld)); };
    int x0 = std::max(0, cell(lo.x - border, job.bmin[0]));
    int x1 = std::min(job.tilesX - 1, cell(hi.x + border, job.bmin[0]));
    int z0 = std::max(0, cell(lo.z - border, job.bmin[2]));
    int z1 = std::min(job.tilesZ - 1, cell(hi.z + border, job.bmin[2]));
    if (x0 > x1 || z0 > z1) return false;
    // Borrowed from the caller for the loop below, and cleared after it so that the job does not
    // keep a pointer to a list that may be gone.
    job.carves = &carves;
    rcContext ctx(false);
    dtNavMesh& nav = mesh.mesh();
    bool changed = false;
    for (int tz = z0; tz <= z1; ++tz)
        for (int tx = x0; tx <= x1; ++tx) {
            TileBlob blob = BuildTile(job, tx, tz, ctx);
            // The old tile has to go first, since Detour refuses a second one at the same place.
            // Polygon references into it stop being valid.
            if (const dtMeshTile* old = nav.getTileAt(tx, tz, 0); old && old->header) {
                nav.removeTile(nav.getTileRef(old), nullptr, nullptr);
                changed = true;
            }
            // With an empty blob the place stays bare, as when a carve covers the whole tile.
            if (blob.data && mesh.AddTile(blob.data, blob.size)) changed = true;
        }
    job.carves = nullptr;
    return changed;
}
