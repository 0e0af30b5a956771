/*
 * Holds a Detour mesh with its query object, answers point and path queries on them, and turns the
 * tiles into bytes and back. Init must come first, then AddTile for the tiles, then Finish, which
 * binds the query to the mesh; Deserialize goes through the same steps. FindPath is const but
 * writes to the node pool inside the shared query object, so searches on one mesh must not overlap
 * across threads.
 */
#include "platform/nav/NavMeshData.h"

#include <DetourAlloc.h>
#include <DetourStatus.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Bounds the nodes one search can open. A search that runs out ends at the best node it reached,
// which FindPath reports as partial.
constexpr int kMaxSearchNodes = 4096;
constexpr uint32_t kMagic = 0x484d4e56; // "HMNV"
// Deserialize refuses any other value, so raise it whenever the layout written by Serialize
// changes.
constexpr uint32_t kVersion = 1;

void Put(std::vector<unsigned char>& out, const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n);
}
// Compares by subtraction so that at + n cannot overflow. With 10 bytes and n = 4, at = 6 reads
// the last four and at = 7 is refused, leaving `at` and the target as they were.
bool Take(const std::vector<unsigned char>& in, size_t& at, void* p, size_t n) {
    if (n > in.size() || at > in.size() - n) return false;
    std::memcpy(p, in.data() + at, n);
    at += n;
    return true;
}
} // namespace

void NavMeshData::MeshDeleter::operator()(dtNavMesh* m) const {
    dtFreeNavMesh(m);
}
void NavMeshData::QueryDeleter::operator()(dtNavMeshQuery* q) const {
    dtFreeNavMeshQuery(q);
}

NavMeshData::NavMeshData() : mesh_(dtAllocNavMesh()), query_(dtAllocNavMeshQuery()) {
    // Detour passes a polygon only when its flags share a bit with the include mask, so one with
    // flags 0 stays excluded even here.
    filter_.setIncludeFlags(0xffff);
    filter_.setExcludeFlags(0);
}

NavMeshData::~NavMeshData() = default;

bool NavMeshData::Init(const dtNavMeshParams& params) {
    return mesh_ && dtStatusSucceed(mesh_->init(&params));
}

bool NavMeshData::AddTile(unsigned char* data, int size) {
    // DT_TILE_FREE_DATA gives the buffer to the mesh only if addTile succeeds; after a failure it
    // is still ours to free.
    if (dtStatusSucceed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) return true;
    dtFree(data);
    return false;
}

bool NavMeshData::Finish() {
    return query_ && dtStatusSucceed(query_->init(mesh_.get(), kMaxSearchNodes));
}

bool NavMeshData::FindNearest(const Vector3& p, const Vector3& halfExtents, dtPolyRef& ref, Vector3& nearest) const {
    float c[3] = {p.x, p.y, p.z}, e[3] = {halfExtents.x, halfExtents.y, halfExtents.z}, n[3];
    ref = 0;
    // Detour reports success with a zero reference when the box holds no polygon, so the status
    // alone is not enough.
    if (dtStatusFailed(query_->findNearestPoly(c, e, &filter_, &ref, n)) || ref == 0) return false;
    nearest = Vector3(n[0], n[1], n[2]);
    return true;
}

int NavMeshData::FindPath(dtPolyRef startRef, const Vector3& start, dtPolyRef endRef, const Vector3& end,
                          dtPolyRef* path, int maxPolys, bool& partial) const {
    float s[3] = {start.x, start.y, start.z}, e[3] = {end.x, end.y, end.z};
    int n = 0;
    dtStatus st = query_->findPath(startRef, endRef, s, e, &filter_, path, &n, maxPolys);
    if (dtStatusFailed(st) || n <= 0) return 0;
    // A path cut off by maxPolys need not carry the partial flag, but its last polygon is not
    // endRef, so the second test catches it.
    partial = (st & DT_PARTIAL_RESULT) != 0 || path[n - 1] != endRef;
    return n;
}

bool NavMeshData::OverPoly(dtPolyRef ref, const Vector3& p, float maxRise, Vector3& onPoly) const {
    float in[3] = {p.x, p.y, p.z}, out[3];
    bool over = false;
    if (ref == 0 || dtStatusFailed(query_->closestPointOnPoly(ref, in, out, &over)) || !over) return false;
    // Once `over` holds, the two points share x and z, so this is the vertical gap, limited both
    // above and below the surface.
    if (std::fabs(out[1] - p.y) > maxRise) return false;
    onPoly = Vector3(out[0], out[1], out[2]);
    return true;
}

Vector3 NavMeshData::ClosestPoint(dtPolyRef ref, const Vector3& p) const {
    // `out` starts as p, so a reference that is no longer valid gives back the point itself.
    float in[3] = {p.x, p.y, p.z}, out[3] = {p.x, p.y, p.z};
    query_->closestPointOnPoly(ref, in, out, nullptr);
    return Vector3(out[0], out[1], out[2]);
}

int NavMeshData::tileCount() const {
    const dtNavMesh* m = mesh_.get();
    int n = 0;
    // Free slots have no header and can lie between used ones, so the scan covers the whole slot
    // range.
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
    return n;
}

int NavMeshData::polygonCount() const {
    const dtNavMesh* m = mesh_.get();
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

// Fields go out in the machine's own byte order and struct layout, so the bytes suit only a build
// that shares both.
std::vector<unsigned char> NavMeshData::Serialize() const {
    std::vector<unsigned char> out;
    const dtNavMesh* m = mesh_.get();
    Put(out, &kMagic, 4);
    Put(out, &kVersion, 4);
    Put(out, m->getParams(), sizeof(dtNavMeshParams));
    uint32_t count = static_cast<uint32_t>(tileCount());
    Put(out, &count, 4);
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (!t || !t->header) continue;
        uint32_t size = static_cast<uint32_t>(t->dataSize);
        Put(out, &size, 4);
        Put(out, t->data, size);
    }
    return out;
}

std::unique_ptr<NavMeshData> NavMeshData::Deserialize(const std::vector<unsigned char>& in) {
    size_t at = 0;
    uint32_t magic = 0, version = 0, count = 0;
    dtNavMeshParams params;
    if (!Take(in, at, &magic, 4) || !Take(in, at, &version, 4) || magic != kMagic || version != kVersion)
        return nullptr;
    if (!Take(in, at, &params, sizeof params) || !Take(in, at, &count, 4)) return nullptr;
    auto data = std::make_unique<NavMeshData>();
    if (!data->Init(params) || count > static_cast<uint32_t>(params.maxTiles)) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        // The lower bound lets addTile read a whole header; the upper one stops a corrupt length
        // before it reaches the allocation.
        if (!Take(in, at, &size, 4) || size < sizeof(dtMeshHeader) || size > in.size() - at) return nullptr;
        auto* tile = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!tile) return nullptr;
        std::memcpy(tile, in.data() + at, size);
        at += size;
        if (!data->AddTile(tile, static_cast<int>(size))) return nullptr;
    }
    // Leftover bytes mean the input does not match its tile count, so it is refused as a whole.
    if (at != in.size() || !data->Finish()) return nullptr;
    return data;
}
