// Engine-internal: a baked Detour navigation mesh with its query object, and the queries agents need.
#pragma once

#include "platform/core/Math.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <vector>

struct NavTileSource; // what the tiles were baked from, kept so that tiles can be rebuilt

class NavMeshData {
public:
    NavMeshData();
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    bool Init(const dtNavMeshParams& params);
    // Takes the tile (allocated by Detour's allocator) in all cases.
    bool AddTile(unsigned char* data, int size);
    // Call once every tile is in.
    bool Finish();

    // The polygon nearest to `p` within the box `halfExtents` around it; false when there is none.
    bool FindNearest(const Vector3& p, const Vector3& halfExtents, dtPolyRef& ref, Vector3& nearest) const;
    // At most maxPolys polygons from start to end into `path`; returns how many (0: none). `partial` when the end
    // is not reachable (or the path longer) and the path stops nearest to it.
    int FindPath(dtPolyRef startRef, const Vector3& start, dtPolyRef endRef, const Vector3& end, dtPolyRef* path,
                 int maxPolys, bool& partial) const;
    // Whether `p` stands over polygon `ref` within maxRise of its surface; `onPoly` is the point on it.
    bool OverPoly(dtPolyRef ref, const Vector3& p, float maxRise, Vector3& onPoly) const;
    // The closest point of a polygon to `p`.
    Vector3 ClosestPoint(dtPolyRef ref, const Vector3& p) const;

    dtNavMesh& mesh() { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }
    int tileCount() const;
    int polygonCount() const;

    // Set by the builder; empty for a mesh read back from bytes, whose tiles cannot be rebuilt.
    std::shared_ptr<NavTileSource> tileSource;

    // Tiles and parameters as bytes (the bake cache), and back.
    std::vector<unsigned char> Serialize() const;
    static std::unique_ptr<NavMeshData> Deserialize(const std::vector<unsigned char>& bytes);

private:
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    dtQueryFilter filter_;
};
