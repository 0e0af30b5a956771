/*
 * Turns the simplified contours of one tile into a mesh of convex polygons with neighbour links.
 * Each contour is cut into triangles, its vertices are welded into a list shared by the whole
 * mesh, and the triangles are merged into polygons of up to nvp vertices. Border vertices that may
 * go are then taken out and the holes they leave are filled by the same cutting and merging.
 * Linking comes after that, because a removal renumbers vertices and moves polygons. A polygon in
 * the mesh takes 2 * nvp shorts: its vertex indices padded with kNull, then one neighbour for each
 * edge.
 */
#include "platform/nav/NavPolyMesh.h"
#include "platform/nav/NavOutlineGeometry.h"

#include <RecastAlloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
using namespace NavOutline;

constexpr unsigned short kNull = RC_MESH_NULL_IDX;
constexpr int kBuckets = 1 << 12;
// Strips the flag bits from an index; an entry that may carry kCanCut has to be masked before it
// is used to look up a vertex.
constexpr int kIndexMask = 0x0fffffff;
constexpr int kCanCut = static_cast<int>(0x80000000u); // an index's flag: the ear at it may be cut

// Ear cutting of a simple polygon given by `indices` into `verts` (4 ints a vertex).
class Triangulation {
public:
    // The index array is edited in place: Run flags its entries and closes it up, so the caller
    // must fill it again before reusing it.
    Triangulation(const int* verts, int* indices) : verts_(verts), idx_(indices) {}

    // Triangles into tris (3 vertex indices each); their count, negative when the polygon could not be finished.
    int Run(int n, int* tris) {
        int ntris = 0;
        int* dst = tris;
        // The ear at i1 is the triangle i, i1, i2, and it may be cut when the diagonal from i to
        // i2 stays inside the polygon. The flag is stored at the tip, i1.
        for (int i = 0; i < n; i++) {
            const int i1 = Next(i, n), i2 = Next(i1, n);
            if (Diagonal(i, i2, n, false)) idx_[i1] |= kCanCut;
        }
        // Each round cuts one ear, and the last three vertices form the final triangle. A pentagon
        // takes two rounds and gives 2 + 1 = 3 triangles.
        while (n > 3) {
            // Among the ears that may be cut, the one with the shortest closing diagonal goes
            // first; on a tie the lowest i wins, since the test is a strict less-than.
            int minLen = -1, mini = -1;
            for (int i = 0; i < n; i++) {
                const int i1 = Next(i, n);
                if (idx_[i1] & kCanCut) {
                    const int len = Length2(V(i), V(Next(i1, n)));
                    if (minLen < 0 || len < minLen) {
                        minLen = len;
                        mini = i;
                    }
                }
            }
            if (mini == -1) {
                // Overlapping segments leave no proper ear: a looser test finds one to go on with.
                for (int i = 0; i < n; i++) {
                    const int i1 = Next(i, n), i2 = Next(i1, n);
                    if (Diagonal(i, i2, n, true)) {
                        const int len = Length2(V(i), V(Next(i2, n)));
                        if (minLen < 0 || len < minLen) {
                            minLen = len;
                            mini = i;
                        }
                    }
                }
                // No ear even with the loose test: the negated count tells the caller how many
                // triangles were written before the cutting stopped.
                if (mini == -1) return -ntris;
            }
            int i = mini, i1 = Next(i, n);
            const int i2 = Next(i1, n);
            *dst++ = idx_[i] & kIndexMask;
            *dst++ = idx_[i1] & kIndexMask;
            *dst++ = idx_[i2] & kIndexMask;
            ++ntris;
            --n;
            // Closes the gap at the tip. n is already one smaller, so k + 1 reaches the old last
            // entry and no further.
            for (int k = i1; k < n; k++) idx_[k] = idx_[k + 1];
            // When the tip was the last entry, its successor is entry 0. With n = 5 and i = 3, the
            // tip is 4, n falls to 4, i1 wraps to 0 and i becomes 3.
            if (i1 >= n) i1 = 0;
            i = Prev(i1, n);
            // The two vertices beside the cut tip have new neighbours, so their ear flags are
            // worked out again; the other flags are kept as they are.
            if (Diagonal(Prev(i, n), i1, n, false))
                idx_[i] |= kCanCut;
            else
                idx_[i] &= kIndexMask;
            if (Diagonal(i, Next(i1, n), n, false))
                idx_[i1] |= kCanCut;
            else
                idx_[i1] &= kIndexMask;
        }
        *dst++ = idx_[0] & kIndexMask;
        *dst++ = idx_[1] & kIndexMask;
        *dst++ = idx_[2] & kIndexMask;
        // The final triangle is not in ntris yet; a finished polygon of n vertices gives n - 2 in
        // all.
        return ntris + 1;
    }

private:
    const int* V(int i) const { return &verts_[(idx_[i] & kIndexMask) * 4]; }
    // Squared length on the ground plane, in whole cells; height plays no part and no root is
    // needed to compare.
    static int Length2(const int* a, const int* b) {
        const int dx = b[0] - a[0], dz = b[2] - a[2];
        return dx * dx + dz * dz;
    }

    // Whether (i, j) crosses no edge of the polygon but those at i and j.
    bool CrossesNothing(int i, int j, int n, bool loose) const {
        const int *d0 = V(i), *d1 = V(j);
        for (int k = 0; k < n; k++) {
            const int k1 = Next(k, n);
            // Edges that end at i or j meet the diagonal there by construction and would count as
            // hits.
            if (k == i || k1 == i || k == j || k1 == j) continue;
            const int *p0 = V(k), *p1 = V(k1);
            // Different entries can lie at the same x, z. An edge that touches an end of the
            // diagonal in this way is not taken as a crossing.
            if (SameXZ(d0, p0) || SameXZ(d1, p0) || SameXZ(d0, p1) || SameXZ(d1, p1)) continue;
            // The strict test also refuses a diagonal that merely touches an edge or runs along
            // it; the loose one refuses a true crossing of interiors alone.
            if (loose ? CrossProperly(d0, d1, p0, p1) : Intersect(d0, d1, p0, p1)) return false;
        }
        return true;
    }

    // Whether (i, j) leaves i inside the polygon.
    bool InCone(int i, int j, int n, bool loose) const {
        const int *pi = V(i), *pj = V(j), *pi1 = V(Next(i, n)), *pin1 = V(Prev(i, n));
        // At a convex or straight corner the diagonal must run between the two edges at i. The
        // strict form refuses one that lies along either edge, the loose form takes it.
        if (LeftOn(pin1, pi, pi1))
            return loose ? LeftOn(pi, pj, pin1) && LeftOn(pj, pi, pi1) : Left(pi, pj, pin1) && Left(pj, pi, pi1);
        // At a reflex corner it is simpler to test the wedge outside the polygon: the diagonal is
        // good unless it falls in there. This holds for both modes.
        return !(LeftOn(pi, pj, pi1) && LeftOn(pj, pi, pin1));
    }

    // The cone test looks at four points while the crossing test walks all the edges, so the cheap
    // one runs first. Both are needed: a diagonal outside the polygon may cross nothing.
    bool Diagonal(int i, int j, int n, bool loose) const {
        return InCone(i, j, n, loose) && CrossesNothing(i, j, n, loose);
    }

    const int* verts_;
    // The first n entries are the polygon still to be cut, in order round it; what lies behind
    // them is left over.
    int* idx_;
};

// Unused slots are kNull and sit at the end, so the first one gives the count. A polygon with all
// nvp slots in use has no end mark.
int CountVerts(const unsigned short* p, int nvp) {
    for (int i = 0; i < nvp; ++i)
        if (p[i] == kNull) return i;
    return nvp;
}

// The same test as Left, for mesh vertices of 3 unsigned shorts. It is strict: three points in a
// line do not count as left.
bool ULeft(const unsigned short* a, const unsigned short* b, const unsigned short* c) {
    return (static_cast<int>(b[0]) - a[0]) * (static_cast<int>(c[2]) - a[2]) -
               (static_cast<int>(c[0]) - a[0]) * (static_cast<int>(b[2]) - a[2]) <
           0;
}

// The squared length of the edge two polygons share, when merging them there keeps the result convex and
// within nvp vertices; -1 otherwise. ea, eb: the shared edge in each (the last one found).
int MergeValue(const unsigned short* pa, const unsigned short* pb, const unsigned short* verts, int& ea, int& eb,
               int nvp) {
    const int na = CountVerts(pa, nvp), nb = CountVerts(pb, nvp);
    // The two ends of the shared edge are counted in both polygons, hence the 2. With nvp = 6 two
    // quads fit (4 + 4 - 2 = 6), a pentagon and a quad do not (7).
    if (na + nb - 2 > nvp) return -1;
    ea = -1;
    eb = -1;
    for (int i = 0; i < na; ++i) {
        unsigned short va0 = pa[i], va1 = pa[i + 1 < na ? i + 1 : 0];
        // Neighbours run along a shared edge in opposite directions, so its ends are sorted before
        // they are compared.
        if (va0 > va1) std::swap(va0, va1);
        for (int j = 0; j < nb; ++j) {
            unsigned short vb0 = pb[j], vb1 = pb[j + 1 < nb ? j + 1 : 0];
            if (vb0 > vb1) std::swap(vb0, vb1);
            if (va0 == vb0 && va1 == vb1) {
                ea = i;
                eb = j;
                break;
            }
        }
    }
    if (ea == -1 || eb == -1) return -1;
    // The corner that arises at the edge's first end, pa[ea]: the vertex before it comes from pa,
    // the one after it from pb. Since ULeft is strict, a merge that would leave a straight corner
    // here is refused too.
    unsigned short va = pa[(ea + na - 1) % na], vb = pa[ea], vc = pb[(eb + 2) % nb];
    if (!ULeft(&verts[va * 3], &verts[vb * 3], &verts[vc * 3])) return -1;
    // The same check at the other end, pb[eb], where the outline passes from pb back to pa.
    va = pb[(eb + nb - 1) % nb];
    vb = pb[eb];
    vc = pa[(ea + 2) % na];
    if (!ULeft(&verts[va * 3], &verts[vb * 3], &verts[vc * 3])) return -1;
    va = pa[ea];
    vb = pa[(ea + 1) % na];
    // Ends at (2, 0) and (5, 4) give 9 + 16 = 25. Ends that differ in height alone give 0, which
    // MergeAll does not pick.
    const int dx = static_cast<int>(verts[va * 3]) - verts[vb * 3];
    const int dz = static_cast<int>(verts[va * 3 + 2]) - verts[vb * 3 + 2];
    return dx * dx + dz * dz;
}

void MergeVerts(unsigned short* pa, const unsigned short* pb, int ea, int eb, int nvp) {
    const int na = CountVerts(pa, nvp), nb = CountVerts(pb, nvp);
    // Large enough because Build turns down an nvp above 64.
    unsigned short tmp[64];
    std::fill(tmp, tmp + nvp, kNull);
    int n = 0;
    // Each polygon is copied from the far end of its shared edge and stops one vertex short, so
    // both ends appear once. For pa = 1, 2, 3 and pb = 3, 2, 4 with ea = 1 and eb = 0, the result
    // is 3, 1, 2, 4.
    for (int i = 0; i < na - 1; ++i) tmp[n++] = pa[(ea + 1 + i) % na];
    for (int i = 0; i < nb - 1; ++i) tmp[n++] = pb[(eb + 1 + i) % nb];
    std::memcpy(pa, tmp, sizeof(unsigned short) * static_cast<size_t>(nvp));
}

// Merges the polygons pairwise, the longest shared edge first (the first such pair in index order on a tie),
// until no merge is left. `onMerge(a, b)` is told of b merged into a, `onMove(to, from)` of the last polygon moved
// into b's place. Each pair's value is kept from round to round: only the pairs of the two polygons a merge
// changes are valued again.
template <typename Merged, typename Moved>
int MergeAll(unsigned short* polys, int npolys, const unsigned short* verts, int nvp, Merged onMerge, Moved onMove) {
    // Two triangles already make a quad, so with nvp of 3 no merge can fit.
    if (nvp <= 3 || npolys < 2) return npolys;
    // Beyond this many polygons the table of pairs would grow too large: each round values every pair again.
    constexpr int kMaxKept = 1024;
    // The table is square: 1024 polygons take about a million pairs.
    const bool keep = npolys <= kMaxKept;
    struct Pair {
        int value;
        // Edge numbers stay below nvp, which is at most 64, so a signed char holds them.
        signed char ea, eb;
    };
    // Kept for each thread, so that a later call can reuse the memory; its old contents are not
    // read, as a kept table is filled before the first search.
    thread_local std::vector<Pair> pairs;
    // Fixed at the starting count. Were it to follow npolys down, the kept entries would no longer
    // be where they were stored.
    const size_t stride = keep ? static_cast<size_t>(npolys) : 1;
    pairs.resize(stride * stride);
    Pair fresh{};
    // Values the pair j, k with j < k and stores the result. Without the table, every call
    // overwrites `fresh`, so a returned reference holds good just until the next call.
    auto value = [&](int j, int k) -> Pair& {
        Pair& p = keep ? pairs[static_cast<size_t>(j) * stride + static_cast<size_t>(k)] : fresh;
        int ea = 0, eb = 0;
        p.value = MergeValue(&polys[j * nvp], &polys[k * nvp], verts, ea, eb, nvp);
        p.ea = static_cast<signed char>(ea);
        p.eb = static_cast<signed char>(eb);
        return p;
    };
    auto at = [&](int j, int k) -> const Pair& {
        return keep ? pairs[static_cast<size_t>(j) * stride + static_cast<size_t>(k)] : value(j, k);
    };
    // Row and column of polygon i, with the smaller index first, as the search reads them. It uses
    // the current npolys, so it must run after the count has dropped.
    auto revalue = [&](int i) {
        for (int j = 0; j < i; ++j) value(j, i);
        for (int k = i + 1; k < npolys; ++k) value(i, k);
    };
    if (keep)
        for (int j = 0; j < npolys - 1; ++j)
            for (int k = j + 1; k < npolys; ++k) value(j, k);
    for (;;) {
        // Starting from 0 leaves out refused pairs (-1) and edges without length, and the strict
        // comparison keeps the first pair on a tie.
        int best = 0, bestPa = 0, bestPb = 0, bestEa = 0, bestEb = 0;
        for (int j = 0; j < npolys - 1; ++j)
            for (int k = j + 1; k < npolys; ++k) {
                const Pair& p = at(j, k);
                if (p.value > best) {
                    best = p.value;
                    bestPa = j;
                    bestPb = k;
                    bestEa = p.ea;
                    bestEb = p.eb;
                }
            }
        // Each round either ends here or lowers npolys by one, so the loop comes to an end.
        if (best <= 0) return npolys;
        unsigned short *pa = &polys[bestPa * nvp], *pb = &polys[bestPb * nvp];
        MergeVerts(pa, pb, bestEa, bestEb, nvp);
        // Told before the move: onMove overwrites b's entry, and onMerge may still need it.
        onMerge(bestPa, bestPb);
        unsigned short* last = &polys[(npolys - 1) * nvp];
        // bestPa is below bestPb, so the merged polygon itself is not the one moved. If b is the
        // last polygon nothing is copied, and onMove is told of a move onto itself.
        if (pb != last) std::memcpy(pb, last, sizeof(unsigned short) * static_cast<size_t>(nvp));
        onMove(bestPb, npolys - 1);
        --npolys;
        if (!keep) continue;
        revalue(bestPa);
        // When b was the last polygon its place is now past the end and there is nothing to value.
        if (bestPb < npolys) revalue(bestPb);
    }
}

unsigned short AddVertex(unsigned short x, unsigned short y, unsigned short z, unsigned short* verts, int* firstVert,
                         int* nextVert, int& nv) {
    const unsigned n = 0x8da6b343u * x + 0xcb1ab31fu * z; // y is left out: heights within 2 weld
    const int bucket = static_cast<int>(n & (kBuckets - 1));
    // The first vertex found keeps its height. At the same x, z, height 12 welds to a vertex at
    // 10, but 13 gets a vertex of its own.
    for (int i = firstVert[bucket]; i != -1; i = nextVert[i]) {
        const unsigned short* v = &verts[i * 3];
        if (v[0] == x && std::abs(v[1] - y) <= 2 && v[2] == z) return static_cast<unsigned short>(i);
    }
    const int i = nv++;
    verts[i * 3] = x;
    verts[i * 3 + 1] = y;
    verts[i * 3 + 2] = z;
    // New vertices go to the front of the bucket's chain, and -1 ends it.
    nextVert[i] = firstVert[bucket];
    firstVert[bucket] = i;
    // Fits because Build limits the number of vertices before any is added.
    return static_cast<unsigned short>(i);
}

// A vertex on the tile's border may go when the polygons round it leave a single hole of 3 or more edges.
bool CanRemove(const rcPolyMesh& mesh, unsigned short rem) {
    const int nvp = mesh.nvp;
    int touched = 0, remaining = 0;
    for (int i = 0; i < mesh.npolys; ++i) {
        const unsigned short* p = &mesh.polys[i * nvp * 2];
        const int nv = CountVerts(p, nvp);
        int removed = 0;
        for (int j = 0; j < nv; ++j)
            if (p[j] == rem) {
                ++touched;
                ++removed;
            }
        // A polygon loses the two edges that meet at the vertex: a triangle leaves 1 edge, a quad
        // 2.
        if (removed) remaining += nv - (removed + 1);
    }
    // Two triangles leave 2 edges, too few to fill a hole with; three triangles leave 3.
    if (remaining <= 2) return false;
    std::vector<int> edges; // a, b, share count
    for (int i = 0; i < mesh.npolys; ++i) {
        const unsigned short* p = &mesh.polys[i * nvp * 2];
        const int nv = CountVerts(p, nvp);
        // Counts how many polygons use each edge from the vertex to a neighbour b. The swap puts
        // the vertex in a, so comparing b is enough.
        for (int j = 0, k = nv - 1; j < nv; k = j++) {
            if (p[j] != rem && p[k] != rem) continue;
            int a = p[j], b = p[k];
            if (b == rem) std::swap(a, b);
            bool exists = false;
            for (size_t m = 0; m < edges.size(); m += 3)
                if (edges[m + 1] == b) {
                    ++edges[m + 2];
                    exists = true;
                }
            if (!exists) edges.insert(edges.end(), {a, b, 1});
        }
    }
    (void)touched;
    int open = 0;
    // An edge used once is open. A closed ring of polygons has none and a single fan has two; more
    // means separate fans, whose holes could not be filled as one outline.
    for (size_t m = 0; m < edges.size(); m += 3) open += edges[m + 2] < 2;
    return open <= 2;
}

void PushFront(int v, std::vector<int>& a) {
    a.insert(a.begin(), v);
}

bool Remove(rcPolyMesh& mesh, unsigned short rem, int maxTris) {
    const int nvp = mesh.nvp;
    std::vector<int> edges; // a, b, region, area
    for (int i = 0; i < mesh.npolys; ++i) {
        unsigned short* p = &mesh.polys[i * nvp * 2];
        const int nv = CountVerts(p, nvp);
        bool has = false;
        for (int j = 0; j < nv; ++j) has = has || p[j] == rem;
        if (!has) continue;
        // The edges of a dropped polygon that do not touch the vertex bound the hole. They keep
        // that polygon's region and area for the new polygons.
        for (int j = 0, k = nv - 1; j < nv; k = j++)
            if (p[j] != rem && p[k] != rem) edges.insert(edges.end(), {p[k], p[j], mesh.regs[i], mesh.areas[i]});
        unsigned short* p2 = &mesh.polys[(mesh.npolys - 1) * nvp * 2];
        if (p != p2) std::memcpy(p, p2, sizeof(unsigned short) * static_cast<size_t>(nvp));
        std::fill(p + nvp, p + 2 * nvp, kNull);
        mesh.regs[i] = mesh.regs[mesh.npolys - 1];
        mesh.areas[i] = mesh.areas[mesh.npolys - 1];
        --mesh.npolys;
        // The last polygon now sits at i and has not been looked at yet.
        --i;
    }
    // Vertices stay packed: those behind the removed one move down, so each index above it must
    // drop by one, here and in the kept edges. With rem = 5, index 7 becomes 6.
    for (int i = rem; i < mesh.nverts - 1; ++i)
        for (int k = 0; k < 3; ++k) mesh.verts[i * 3 + k] = mesh.verts[(i + 1) * 3 + k];
    --mesh.nverts;
    for (int i = 0; i < mesh.npolys; ++i) {
        unsigned short* p = &mesh.polys[i * nvp * 2];
        const int nv = CountVerts(p, nvp);
        for (int j = 0; j < nv; ++j)
            if (p[j] > rem) --p[j];
    }
    int nedges = static_cast<int>(edges.size() / 4);
    for (int i = 0; i < nedges; ++i) {
        if (edges[static_cast<size_t>(i) * 4] > rem) --edges[static_cast<size_t>(i) * 4];
        if (edges[static_cast<size_t>(i) * 4 + 1] > rem) --edges[static_cast<size_t>(i) * 4 + 1];
    }
    if (nedges == 0) return true;
    // The hole's outline, grown from one edge at both ends.
    std::vector<int> hole = {edges[0]}, hreg = {edges[2]}, harea = {edges[3]};
    // Edges are joined where they fit the front or back of the outline, whatever their order.
    // Edges 1-2, 2-3, 3-4 grow the outline 1, 2, 3, 4. Region and area lists grow at the same end,
    // so entry i of all three belongs together.
    while (nedges) {
        bool match = false;
        for (int i = 0; i < nedges; ++i) {
            int* e = &edges[static_cast<size_t>(i) * 4];
            const int ea = e[0], eb = e[1], r = e[2], a = e[3];
            bool add = false;
            if (hole[0] == eb) {
                PushFront(ea, hole);
                PushFront(r, hreg);
                PushFront(a, harea);
                add = true;
            } else if (hole.back() == ea) {
                hole.push_back(eb);
                hreg.push_back(r);
                harea.push_back(a);
                add = true;
            }
            if (add) {
                // A used edge is overwritten by the last one, and the index steps back to try that
                // one next.
                std::memcpy(e, &edges[static_cast<size_t>(nedges - 1) * 4], 4 * sizeof(int));
                --nedges;
                match = true;
                --i;
            }
        }
        // No edge fits any more; without this stop the loop would run for ever on edges that do
        // not connect.
        if (!match) break;
    }
    const int nhole = static_cast<int>(hole.size());
    std::vector<int> tris(static_cast<size_t>(nhole) * 3), tverts(static_cast<size_t>(nhole) * 4), thole(hole.size());
    for (int i = 0; i < nhole; ++i) {
        const int pi = hole[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k)
            tverts[static_cast<size_t>(i) * 4 + static_cast<size_t>(k)] = mesh.verts[pi * 3 + k];
        tverts[static_cast<size_t>(i) * 4 + 3] = 0;
        // The triangulation works on positions in `hole`, not on mesh indices; its results are
        // mapped back through `hole` below.
        thole[static_cast<size_t>(i)] = i;
    }
    int ntris = Triangulation(tverts.data(), thole.data()).Run(nhole, tris.data());
    // The triangles written before an unfinished cut stopped are still used.
    if (ntris < 0) ntris = -ntris;
    std::vector<unsigned short> polys(static_cast<size_t>(ntris + 1) * static_cast<size_t>(nvp), kNull);
    std::vector<unsigned short> pregs(static_cast<size_t>(ntris));
    std::vector<unsigned char> pareas(static_cast<size_t>(ntris));
    int npolys = 0;
    for (int j = 0; j < ntris; ++j) {
        const int* t = &tris[static_cast<size_t>(j) * 3];
        if (t[0] == t[1] || t[0] == t[2] || t[1] == t[2]) continue;
        for (int k = 0; k < 3; ++k)
            polys[static_cast<size_t>(npolys * nvp + k)] = static_cast<unsigned short>(hole[static_cast<size_t>(t[k])]);
        // Corners taken from edges of different regions leave no single region to name. The area
        // is simply that of the first corner.
        const bool mixed = hreg[static_cast<size_t>(t[0])] != hreg[static_cast<size_t>(t[1])] ||
                           hreg[static_cast<size_t>(t[1])] != hreg[static_cast<size_t>(t[2])];
        pregs[static_cast<size_t>(npolys)] =
            mixed ? RC_MULTIPLE_REGS : static_cast<unsigned short>(hreg[static_cast<size_t>(t[0])]);
        pareas[static_cast<size_t>(npolys)] = static_cast<unsigned char>(harea[static_cast<size_t>(t[0])]);
        ++npolys;
    }
    if (!npolys) return true;
    // The callbacks keep regions and areas in step with the polygons. A merge across regions is
    // marked as mixed, and the area of the polygon merged into stays.
    npolys = MergeAll(
        polys.data(), npolys, mesh.verts, nvp,
        [&](int a, int b) {
            if (pregs[static_cast<size_t>(a)] != pregs[static_cast<size_t>(b)])
                pregs[static_cast<size_t>(a)] = RC_MULTIPLE_REGS;
        },
        [&](int to, int from) {
            pregs[static_cast<size_t>(to)] = pregs[static_cast<size_t>(from)];
            pareas[static_cast<size_t>(to)] = pareas[static_cast<size_t>(from)];
        });
    for (int i = 0; i < npolys; ++i) {
        // The mesh's arrays were allocated for maxTris polygons, so adding stops when they are
        // full.
        if (mesh.npolys >= maxTris) break;
        unsigned short* p = &mesh.polys[mesh.npolys * nvp * 2];
        // Clears both halves of the slot, as an earlier polygon may have lain there; Connect fills
        // in the neighbours later.
        std::fill(p, p + 2 * nvp, kNull);
        std::memcpy(p, &polys[static_cast<size_t>(i * nvp)], sizeof(unsigned short) * static_cast<size_t>(nvp));
        mesh.regs[mesh.npolys] = pregs[static_cast<size_t>(i)];
        mesh.areas[mesh.npolys] = pareas[static_cast<size_t>(i)];
        ++mesh.npolys;
    }
    return true;
}

// Each polygon's neighbour across each edge.
bool Connect(unsigned short* polys, int npolys, int nverts, int nvp) {
    struct Edge {
        // The vertices in rising order, then for each side the edge number and the polygon. Both
        // polygons are the same until the second side is found.
        unsigned short vert[2], polyEdge[2], poly[2];
    };
    const int maxEdges = npolys * nvp;
    // Edges are chained by their lower vertex, so a search looks at just the few that start there.
    std::vector<unsigned short> firstEdge(static_cast<size_t>(nverts), kNull), nextEdge(static_cast<size_t>(maxEdges));
    std::vector<Edge> edges;
    edges.reserve(static_cast<size_t>(maxEdges));
    auto second = [&](const unsigned short* t, int j) { return (j + 1 >= nvp || t[j + 1] == kNull) ? t[0] : t[j + 1]; };
    for (int i = 0; i < npolys; ++i) {
        const unsigned short* t = &polys[i * nvp * 2];
        for (int j = 0; j < nvp && t[j] != kNull; ++j) {
            const unsigned short v0 = t[j], v1 = second(t, j);
            // Two passes split the work by direction. If one polygon runs 3 to 7 and its neighbour
            // 7 to 3, the first is stored in this pass and the second finds it in the next, in the
            // chain of vertex 3.
            if (v0 >= v1) continue;
            const unsigned short e = static_cast<unsigned short>(edges.size());
            edges.push_back({{v0, v1},
                             {static_cast<unsigned short>(j), 0},
                             {static_cast<unsigned short>(i), static_cast<unsigned short>(i)}});
            nextEdge[e] = firstEdge[v0];
            firstEdge[v0] = e;
        }
    }
    for (int i = 0; i < npolys; ++i) {
        const unsigned short* t = &polys[i * nvp * 2];
        for (int j = 0; j < nvp && t[j] != kNull; ++j) {
            const unsigned short v0 = t[j], v1 = second(t, j);
            if (v0 <= v1) continue;
            for (unsigned short e = firstEdge[v1]; e != kNull; e = nextEdge[e]) {
                Edge& edge = edges[e];
                // The second condition means the edge has no partner yet; once paired, it is not
                // given to a third polygon.
                if (edge.vert[1] == v0 && edge.poly[0] == edge.poly[1]) {
                    edge.poly[1] = static_cast<unsigned short>(i);
                    edge.polyEdge[1] = static_cast<unsigned short>(j);
                    break;
                }
            }
        }
    }
    // An edge without a partner is skipped and keeps kNull, which Build then reads as open.
    for (const Edge& e : edges)
        if (e.poly[0] != e.poly[1]) {
            polys[e.poly[0] * nvp * 2 + nvp + e.polyEdge[0]] = e.poly[1];
            polys[e.poly[1] * nvp * 2 + nvp + e.polyEdge[1]] = e.poly[0];
        }
    return true;
}

template <typename T> T* Alloc(int n) {
    // Uses Recast's allocator because the arrays belong to an rcPolyMesh, which frees them with
    // rcFree. At least one element is asked for, so an empty mesh is not mistaken for a failed
    // allocation.
    return static_cast<T*>(rcAlloc(sizeof(T) * static_cast<size_t>(std::max(n, 1)), RC_ALLOC_PERM));
}
} // namespace

namespace NavPolyMesh {

bool Build(const rcContourSet& cset, int nvp, rcPolyMesh& mesh) {
    std::memcpy(mesh.bmin, cset.bmin, sizeof mesh.bmin);
    std::memcpy(mesh.bmax, cset.bmax, sizeof mesh.bmax);
    mesh.cs = cset.cs;
    mesh.ch = cset.ch;
    mesh.borderSize = cset.borderSize;
    mesh.maxEdgeError = cset.maxError;
    // Upper bounds over all contours: n vertices give at most n - 2 triangles, so contours of 5
    // and 4 vertices need room for 9 vertices and 5 triangles. Those under 3 vertices are skipped
    // here and below alike.
    int maxVertices = 0, maxTris = 0, maxVertsPerCont = 0;
    for (int i = 0; i < cset.nconts; ++i) {
        if (cset.conts[i].nverts < 3) continue;
        maxVertices += cset.conts[i].nverts;
        maxTris += cset.conts[i].nverts - 2;
        maxVertsPerCont = std::max(maxVertsPerCont, cset.conts[i].nverts);
    }
    // Indices must fit an unsigned short and stay clear of kNull, and MergeVerts has room for 64
    // vertices.
    if (maxVertices >= 0xfffe || nvp > 64) return false;
    // The extra element is read when the flags are moved down after a removal.
    std::vector<unsigned char> removable(static_cast<size_t>(maxVertices) + 1, 0);
    mesh.verts = Alloc<unsigned short>(maxVertices * 3);
    mesh.polys = Alloc<unsigned short>(maxTris * nvp * 2);
    mesh.regs = Alloc<unsigned short>(maxTris);
    mesh.areas = Alloc<unsigned char>(maxTris);
    // On a false return, here or later, the arrays allocated so far stay in `mesh` for its owner
    // to release.
    if (!mesh.verts || !mesh.polys || !mesh.regs || !mesh.areas) return false;
    mesh.nverts = 0;
    mesh.npolys = 0;
    mesh.nvp = nvp;
    mesh.maxpolys = maxTris;
    std::memset(mesh.verts, 0, sizeof(unsigned short) * static_cast<size_t>(maxVertices) * 3);
    // Bytes of 0xff make every short kNull, so both the vertex and the neighbour halves start out
    // empty.
    std::memset(mesh.polys, 0xff, sizeof(unsigned short) * static_cast<size_t>(maxTris * nvp * 2));
    std::memset(mesh.regs, 0, sizeof(unsigned short) * static_cast<size_t>(maxTris));
    std::memset(mesh.areas, 0, static_cast<size_t>(maxTris));

    // Shared by all contours, so that vertices of neighbouring contours weld and Connect can match
    // their edges by index.
    std::vector<int> nextVert(static_cast<size_t>(maxVertices) + 1, 0), firstVert(kBuckets, -1);
    std::vector<int> indices(static_cast<size_t>(maxVertsPerCont) + 1),
        tris(static_cast<size_t>(maxVertsPerCont) * 3 + 3);
    std::vector<unsigned short> polys(static_cast<size_t>(maxVertsPerCont + 1) * static_cast<size_t>(nvp));
    for (int i = 0; i < cset.nconts; ++i) {
        const rcContour& cont = cset.conts[i];
        if (cont.nverts < 3) continue;
        // Reset for each contour, since the triangulation changes the array.
        for (int j = 0; j < cont.nverts; ++j) indices[static_cast<size_t>(j)] = j;
        int ntris = Triangulation(cont.verts, indices.data()).Run(cont.nverts, tris.data());
        if (ntris <= 0) ntris = -ntris;
        for (int j = 0; j < cont.nverts; ++j) {
            const int* v = &cont.verts[j * 4];
            // The array changes its meaning here: with the triangles done, it maps a contour's
            // vertex to its welded mesh vertex.
            indices[static_cast<size_t>(j)] = AddVertex(
                static_cast<unsigned short>(v[0]), static_cast<unsigned short>(v[1]), static_cast<unsigned short>(v[2]),
                mesh.verts, firstVert.data(), nextVert.data(), mesh.nverts);
            if (v[3] & RC_BORDER_VERTEX) removable[static_cast<size_t>(indices[static_cast<size_t>(j)])] = 1;
        }
        std::fill(polys.begin(), polys.begin() + maxVertsPerCont * nvp, kNull);
        int npolys = 0;
        for (int j = 0; j < ntris; ++j) {
            const int* t = &tris[static_cast<size_t>(j) * 3];
            if (t[0] == t[1] || t[0] == t[2] || t[1] == t[2]) continue;
            for (int k = 0; k < 3; ++k)
                polys[static_cast<size_t>(npolys * nvp + k)] =
                    static_cast<unsigned short>(indices[static_cast<size_t>(t[k])]);
            ++npolys;
        }
        if (!npolys) continue;
        // All these polygons come from one contour and share its region and area, so there is
        // nothing to keep in step.
        npolys = MergeAll(
            polys.data(), npolys, mesh.verts, nvp, [](int, int) {}, [](int, int) {});
        for (int j = 0; j < npolys; ++j) {
            std::memcpy(&mesh.polys[mesh.npolys * nvp * 2], &polys[static_cast<size_t>(j * nvp)],
                        sizeof(unsigned short) * static_cast<size_t>(nvp));
            mesh.regs[mesh.npolys] = cont.reg;
            mesh.areas[mesh.npolys] = cont.area;
            if (++mesh.npolys > maxTris) return false;
        }
    }
    // Vertices on the tile's border between polygons of one region go, so that neighbouring tiles meet cleanly.
    for (int i = 0; i < mesh.nverts; ++i) {
        if (!removable[static_cast<size_t>(i)]) continue;
        if (!CanRemove(mesh, static_cast<unsigned short>(i))) continue;
        if (!Remove(mesh, static_cast<unsigned short>(i), maxTris)) return false;
        // Remove has moved the later vertices down by one, so their flags follow, and the same i
        // is tried again for the vertex now there.
        for (int j = i; j < mesh.nverts; ++j) removable[static_cast<size_t>(j)] = removable[static_cast<size_t>(j) + 1];
        --i;
    }
    // Has to wait until the removals are done: Remove moves polygons about and does not update
    // links.
    if (!Connect(mesh.polys, mesh.npolys, mesh.nverts, nvp)) return false;
    if (mesh.borderSize > 0) {
        // Open edges along the tile's sides are portals to the tile beyond: 0 -x, 1 +z, 2 +x, 3 -z.
        const int w = cset.width, h = cset.height;
        for (int i = 0; i < mesh.npolys; ++i) {
            unsigned short* p = &mesh.polys[i * 2 * nvp];
            for (int j = 0; j < nvp && p[j] != kNull; ++j) {
                // An edge with a neighbour inside the tile is no portal.
                if (p[nvp + j] != kNull) continue;
                int nj = j + 1;
                if (nj >= nvp || p[nj] == kNull) nj = 0;
                const unsigned short *va = &mesh.verts[p[j] * 3], *vb = &mesh.verts[p[nj] * 3];
                // Both ends must lie on the same side: x = 0 at both gives 0x8000, direction 0,
                // while an edge that only touches the side with one end stays kNull.
                if (va[0] == 0 && vb[0] == 0)
                    p[nvp + j] = 0x8000 | 0;
                else if (va[2] == h && vb[2] == h)
                    p[nvp + j] = 0x8000 | 1;
                else if (va[0] == w && vb[0] == w)
                    p[nvp + j] = 0x8000 | 2;
                else if (va[2] == 0 && vb[2] == 0)
                    p[nvp + j] = 0x8000 | 3;
            }
        }
    }
    // Allocated last, when the number of polygons is final. The flags start at zero and are not
    // set to anything else here.
    mesh.flags = Alloc<unsigned short>(mesh.npolys);
    if (!mesh.flags) return false;
    std::memset(mesh.flags, 0, sizeof(unsigned short) * static_cast<size_t>(mesh.npolys));
    return true;
}

} // namespace NavPolyMesh
