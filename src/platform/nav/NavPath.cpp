// Path queries for game code: the corners of a path over the mesh, with cost volumes it passes by where it can.
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshData.h"

#include <DetourCommon.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace {
constexpr int kMaxPolys = 4096; // as many as one search can visit
constexpr int kMaxCorners = 256;
// Where the ends are looked for: close round them first, then wider (a goal on furniture, in a trigger volume).
const Vector3 kNearReach(1.0f, 2.0f, 1.0f);
const Vector3 kFarReach(5.0f, 5.0f, 5.0f);
// Cost volumes mark their polygons with these areas for one search only; the bake uses area 0.
constexpr unsigned char kFirstCostArea = 32;
constexpr int kCostAreas = 31;
// A volume counts for the points this far above or below it (a path runs over the floor under it).
constexpr float kVolumeRise = 1.0f;
// Detours added round volumes in one query at most, so a tight cluster cannot make it run long.
constexpr int kMaxDetours = 24;

struct Scratch {
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPolys);
    std::vector<float> straight = std::vector<float>(3 * kMaxCorners);
    std::vector<std::pair<dtPolyRef, unsigned char>> marked;
};

// Reused between queries: a path query runs several times a second.
Scratch& Buffers() {
    thread_local Scratch s;
    return s;
}

// Puts the polygons' own areas back, however the query ends.
struct AreaRestore {
    dtNavMesh& mesh;
    std::vector<std::pair<dtPolyRef, unsigned char>>& marked;
    ~AreaRestore() {
        for (auto& [ref, area] : marked) mesh.setPolyArea(ref, area);
        marked.clear();
    }
};

struct Box {
    Vector3 center;
    Quaternion rotation, inverse;
    Vector3 half;
    Vector3 Local(const Vector3& p) const { return inverse * (p - center); }
    bool Inside(const Vector3& p, float margin) const {
        Vector3 l = Local(p);
        return std::fabs(l.x) < half.x + margin && std::fabs(l.z) < half.z + margin &&
               std::fabs(l.y) < half.y + kVolumeRise;
    }
    // Whether the segment crosses the box widened by `margin`, seen from above.
    bool Crossed(const Vector3& a, const Vector3& b, float margin) const {
        Vector3 la = Local(a), lb = Local(b);
        if (std::min(la.y, lb.y) > half.y + kVolumeRise || std::max(la.y, lb.y) < -half.y - kVolumeRise) return false;
        float t0 = 0.0f, t1 = 1.0f;
        const float o[2] = {la.x, la.z}, d[2] = {lb.x - la.x, lb.z - la.z}, h[2] = {half.x + margin, half.z + margin};
        for (int i = 0; i < 2; ++i) {
            if (std::fabs(d[i]) < 1e-7f) {
                if (std::fabs(o[i]) >= h[i]) return false;
                continue;
            }
            float e = (-h[i] - o[i]) / d[i], x = (h[i] - o[i]) / d[i];
            if (e > x) std::swap(e, x);
            t0 = std::max(t0, e);
            t1 = std::min(t1, x);
            if (t0 >= t1) return false;
        }
        return true;
    }
};

class PathQuery {
public:
    PathQuery(NavMeshData& d, const NavQueryCosts& costs) : d_(d), costs_(costs), filter_(d.filter()) {
        for (const NavCostVolume& v : costs.volumes)
            boxes_.push_back({v.center, v.rotation, glm::inverse(v.rotation), glm::abs(v.halfExtents)});
    }

    bool Run(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners, bool& complete) {
        Scratch& s = Buffers();
        dtPolyRef startRef = 0, endRef = 0;
        Vector3 start, end;
        if (!Nearest(from, startRef, start) || !Nearest(to, endRef, end)) return false;
        AreaRestore restore{d_.mesh(), s.marked};
        MarkCosts(s.marked);
        float sp[3] = {start.x, start.y, start.z}, ep[3] = {end.x, end.y, end.z};
        int n = 0;
        dtStatus st = d_.query().findPath(startRef, endRef, sp, ep, &filter_, s.polys.data(), &n, kMaxPolys);
        if (dtStatusFailed(st) || n <= 0) return false;
        complete = (st & DT_PARTIAL_RESULT) == 0 && s.polys[static_cast<size_t>(n - 1)] == endRef;
        // Out of reach: the path ends at the reachable point nearest the goal.
        if (!complete) {
            end = d_.ClosestPoint(s.polys[static_cast<size_t>(n - 1)], end);
            ep[0] = end.x, ep[1] = end.y, ep[2] = end.z;
        }
        int count = 0;
        if (dtStatusFailed(d_.query().findStraightPath(sp, ep, s.polys.data(), n, s.straight.data(), nullptr, nullptr,
                                                       &count, kMaxCorners)) ||
            count <= 0)
            return false;
        corners.clear();
        for (int i = 0; i < count; ++i)
            corners.emplace_back(s.straight[3 * i], s.straight[3 * i + 1], s.straight[3 * i + 2]);
        PassVolumesBy(corners);
        return true;
    }

private:
    bool Nearest(const Vector3& p, dtPolyRef& ref, Vector3& at) const {
        return d_.FindNearest(p, kNearReach, ref, at) || d_.FindNearest(p, kFarReach, ref, at);
    }

    // The polygons under each volume cost its price to cross for this search.
    void MarkCosts(std::vector<std::pair<dtPolyRef, unsigned char>>& marked) {
        std::array<dtPolyRef, 64> found{};
        for (size_t i = 0; i < boxes_.size(); ++i) {
            const Box& b = boxes_[i];
            unsigned char area = static_cast<unsigned char>(kFirstCostArea + std::min<size_t>(i, kCostAreas - 1));
            float cost = std::max(1.0f, costs_.volumes[i].cost);
            filter_.setAreaCost(area, std::max(cost, filter_.getAreaCost(area)));
            Vector3 reach(0.0f);
            for (int k = 0; k < 4; ++k)
                reach = glm::max(reach, glm::abs(b.rotation * Vector3(k & 1 ? b.half.x : -b.half.x, 0.0f,
                                                                      k & 2 ? b.half.z : -b.half.z)));
            float c[3] = {b.center.x, b.center.y, b.center.z}, e[3] = {reach.x, b.half.y + kVolumeRise, reach.z};
            int n = 0;
            if (dtStatusFailed(
                    d_.query().queryPolygons(c, e, &filter_, found.data(), &n, static_cast<int>(found.size()))))
                continue;
            for (int k = 0; k < n; ++k) {
                unsigned char own = 0;
                if (dtStatusFailed(d_.mesh().getPolyArea(found[static_cast<size_t>(k)], &own)) || own >= kFirstCostArea)
                    continue;
                marked.push_back({found[static_cast<size_t>(k)], own});
                d_.mesh().setPolyArea(found[static_cast<size_t>(k)], area);
            }
        }
    }

    // Whether one can walk straight from a to b over the mesh.
    bool Clear(const Vector3& a, const Vector3& b) const {
        dtPolyRef ref = 0;
        Vector3 on;
        if (!d_.FindNearest(a, Vector3(0.2f, 1.0f, 0.2f), ref, on)) return false;
        float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, t = 0.0f, normal[3];
        int n = 0;
        dtPolyRef visited[64];
        if (dtStatusFailed(d_.query().raycast(ref, pa, pb, &d_.filter(), &t, normal, visited, &n, 64))) return false;
        return t == FLT_MAX;
    }

    // A way from a to b round the box's corners that keeps `clearance` off it; empty when the mesh leaves none.
    bool Detour(const Box& box, const Vector3& a, const Vector3& b, std::vector<Vector3>& via) const {
        const float clearance = std::max(0.0f, costs_.clearance);
        const float out = clearance + 0.05f;
        std::array<Vector3, 6> nodes;
        std::array<bool, 6> usable{};
        nodes[0] = a, nodes[1] = b, usable[0] = usable[1] = true;
        for (int k = 0; k < 4; ++k) {
            // Round the box: corner k and k+1 are neighbours.
            const float sx = (k == 0 || k == 3) ? -1.0f : 1.0f, sz = k < 2 ? -1.0f : 1.0f;
            Vector3 p = box.center + box.rotation * Vector3(sx * (box.half.x + out), 0.0f, sz * (box.half.z + out));
            p.y = a.y + (b.y - a.y) * 0.5f;
            dtPolyRef ref = 0;
            Vector3 on;
            if (d_.FindNearest(p, Vector3(0.1f, 1.0f, 0.1f), ref, on) && std::hypot(on.x - p.x, on.z - p.z) < 0.02f) {
                nodes[static_cast<size_t>(2 + k)] = on;
                usable[static_cast<size_t>(2 + k)] = true;
            }
        }
        // The cheapest walk over the six points (a, b and the corners), straight legs only where clear.
        constexpr float kNone = 1e30f;
        std::array<std::array<float, 6>, 6> leg;
        for (size_t i = 0; i < 6; ++i)
            for (size_t j = 0; j < 6; ++j) {
                leg[i][j] = kNone;
                if (i == j || !usable[i] || !usable[j] || (i < 2 && j < 2)) continue;
                if (box.Crossed(nodes[i], nodes[j], clearance)) continue;
                leg[i][j] = glm::length(nodes[j] - nodes[i]);
            }
        for (size_t i = 0; i < 6; ++i)
            for (size_t j = i + 1; j < 6; ++j)
                if (leg[i][j] < kNone && !Clear(nodes[i], nodes[j])) leg[i][j] = leg[j][i] = kNone;
        std::array<float, 6> dist;
        std::array<int, 6> prev;
        std::array<bool, 6> done{};
        dist.fill(kNone);
        prev.fill(-1);
        dist[0] = 0.0f;
        for (int round = 0; round < 6; ++round) {
            int u = -1;
            for (int i = 0; i < 6; ++i)
                if (!done[static_cast<size_t>(i)] &&
                    (u < 0 || dist[static_cast<size_t>(i)] < dist[static_cast<size_t>(u)]))
                    u = i;
            if (u < 0 || dist[static_cast<size_t>(u)] >= kNone) break;
            done[static_cast<size_t>(u)] = true;
            for (size_t v = 0; v < 6; ++v)
                if (leg[static_cast<size_t>(u)][v] < kNone &&
                    dist[static_cast<size_t>(u)] + leg[static_cast<size_t>(u)][v] < dist[v]) {
                    dist[v] = dist[static_cast<size_t>(u)] + leg[static_cast<size_t>(u)][v];
                    prev[v] = u;
                }
        }
        if (dist[1] >= kNone) return false;
        via.clear();
        for (int v = prev[1]; v > 0; v = prev[static_cast<size_t>(v)]) via.push_back(nodes[static_cast<size_t>(v)]);
        std::reverse(via.begin(), via.end());
        return !via.empty();
    }

    // Straight legs that cross a volume go round it when the mesh leaves room (a leg that starts or ends inside
    // one cannot help crossing it).
    void PassVolumesBy(std::vector<Vector3>& corners) const {
        if (boxes_.empty()) return;
        const float clearance = std::max(0.0f, costs_.clearance);
        std::vector<Vector3> via;
        int detours = 0;
        size_t i = 0;
        while (i + 1 < corners.size() && detours < kMaxDetours) {
            bool changed = false;
            for (const Box& box : boxes_) {
                const Vector3 a = corners[i], b = corners[i + 1];
                if (!box.Crossed(a, b, clearance) || box.Inside(a, clearance) || box.Inside(b, clearance)) continue;
                if (!Detour(box, a, b, via)) continue;
                corners.insert(corners.begin() + static_cast<std::ptrdiff_t>(i + 1), via.begin(), via.end());
                ++detours;
                changed = true; // the new first leg may cross another volume
                break;
            }
            if (!changed) ++i;
        }
    }

    NavMeshData& d_;
    const NavQueryCosts& costs_;
    dtQueryFilter filter_;
    std::vector<Box> boxes_;
};
} // namespace

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners,
                            const NavQueryCosts& costs, bool* complete) {
    corners.clear();
    bool whole = false;
    if (complete) *complete = false;
    NavMeshData* d = data();
    if (!d || !IsFinite(from) || !IsFinite(to)) return false;
    PathQuery query(*d, costs);
    if (!query.Run(from, to, corners, whole)) {
        corners.clear();
        return false;
    }
    if (complete) *complete = whole;
    return true;
}
