/*
 * Turns the regions of a compact heightfield into polygon outlines for a contour set. Build scans
 * the spans, and from each one with an open edge it traces the raw outline, simplifies it, drops
 * doubled points and copies both versions into the set. The edge flags tie these steps together:
 * MarkEdges sets them first, and the walk clears each edge it records, so the scan does not trace
 * an outline twice. At the end holes, told apart by their winding, are spliced into the outline of
 * their region. Points are four ints throughout: x, y, z and a fourth value whose meaning changes
 * during simplification.
 */
#include "platform/nav/NavContours.h"
#include "platform/nav/NavOutlineGeometry.h"

#include <RecastAlloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
using namespace NavOutline;

using Points = std::vector<int>; // x, y, z and flags per point

// Whether d0-d1 crosses an edge of the contour other than those at vertex `skip` or sharing an end with it.
bool CrossesContour(const int* d0, const int* d1, int skip, int n, const int* verts) {
    for (int k = 0; k < n; ++k) {
        const int k1 = Next(k, n);
        // Vertex `skip` may be either end of an edge. Passing -1 matches no vertex, which is how
        // holes are tested.
        if (skip == k || skip == k1) continue;
        const int *p0 = &verts[k * 4], *p1 = &verts[k1 * 4];
        // Ends are compared by place and not by index, because an outline that already took in a
        // hole has the same point at two indices.
        if (SameXZ(d0, p0) || SameXZ(d1, p0) || SameXZ(d0, p1) || SameXZ(d1, p1)) continue;
        if (Intersect(d0, d1, p0, p1)) return true;
    }
    return false;
}

// Whether pj lies within the angle the contour makes at vertex i.
bool InCone(int i, int n, const int* verts, const int* pj) {
    const int *pi = &verts[i * 4], *pi1 = &verts[Next(i, n) * 4], *pin1 = &verts[Prev(i, n) * 4];
    // At a convex corner pj must lie strictly inside both edges. At a reflex corner it is enough
    // that pj is not in the wedge outside, so that case is tested by its opposite.
    if (LeftOn(pin1, pi, pi1)) return Left(pi, pj, pin1) && Left(pj, pi, pi1);
    return !(LeftOn(pi, pj, pi1) && LeftOn(pj, pi, pin1));
}

// Squared distance of (x, z) from the segment p-q.
float DistanceToSegment(int x, int z, int px, int pz, int qx, int qz) {
    // Projects the point on the line, clamps the position t to the segment and measures from
    // there. For (2, 3) and the segment (0, 0)-(10, 0), t is 20 / 100 = 0.2, the nearest place is
    // (2, 0) and the result is 9.
    const float pqx = static_cast<float>(qx - px), pqz = static_cast<float>(qz - pz);
    float dx = static_cast<float>(x - px), dz = static_cast<float>(z - pz);
    const float d = pqx * pqx + pqz * pqz;
    float t = pqx * dx + pqz * dz;
    // When both ends coincide, d is 0 and so is t, which gives the distance to that one point
    // without dividing by zero.
    if (d > 0) t /= d;
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    dx = static_cast<float>(px) + t * pqx - static_cast<float>(x);
    dz = static_cast<float>(pz) + t * pqz - static_cast<float>(z);
    return dx * dx + dz * dz;
}

// Follows region borders over the span grid. It keeps references only, so the field and its links
// must outlive it.
class Tracer {
public:
    Tracer(const rcCompactHeightfield& chf, const NavSpanLinks& links) : chf_(chf), links_(links) {}

    // Which edges of each span face another region or none: the edges outlines run along.
    void MarkEdges(std::vector<unsigned char>& flags) const {
        flags.assign(static_cast<size_t>(chf_.spanCount), 0);
        for (int i = 0; i < chf_.spanCount; ++i) {
            const unsigned short reg = chf_.spans[i].reg;
            // Spans without a region or in the border keep the value 0, so no outline starts from
            // them.
            if (!reg || (reg & RC_BORDER_REG)) continue;
            unsigned char same = 0;
            for (int dir = 0; dir < 4; ++dir)
                if (RegAt(i, dir) == reg) same |= static_cast<unsigned char>(1 << dir);
            // One bit per direction, set where the region ends. With the same region in directions
            // 0 and 2, `same` is 5 and the flags become 10: edges 1 and 3 are open.
            flags[static_cast<size_t>(i)] = same ^ 0xf;
        }
    }

    // The raw outline from span i at (x, z): a point at each corner passed, clockwise.
    void Walk(int x, int z, int i, std::vector<unsigned char>& flags, Points& points) const {
        // Starts at the lowest open edge. The caller must pass a span with at least one of the
        // four bits set, or this search would not end.
        int dir = 0;
        while ((flags[static_cast<size_t>(i)] & (1 << dir)) == 0) ++dir;
        const int startDir = dir, startSpan = i;
        const unsigned char area = chf_.areas[i];
        for (int iter = 1; iter < 40000; ++iter) { // a bound on a walk that should always close
            // Works like a hand kept on a wall: at an open edge it records the corner and turns
            // clockwise to the next edge, otherwise it steps into the neighbour and turns back by
            // one.
            if (flags[static_cast<size_t>(i)] & (1 << dir)) {
                bool borderVertex = false, areaBorder = false;
                // The corner at the clockwise end of the edge. For the span at (4, 7), directions
                // 0 to 3 give (4, 8), (5, 8), (5, 7) and (4, 7).
                int px = x, pz = z;
                const int py = CornerHeight(i, dir, borderVertex);
                if (dir == 0) {
                    ++pz;
                } else if (dir == 1) {
                    ++px;
                    ++pz;
                } else if (dir == 2) {
                    ++px;
                }
                // The region beyond the edge, with the marker bits added below. It stays 0 where
                // no span can be reached, and Simplify treats such an edge as a wall.
                int r = 0;
                const int a = links_.at(i, dir);
                if (a != links_.none) {
                    r = chf_.spans[a].reg;
                    if (area != chf_.areas[a]) areaBorder = true;
                }
                if (borderVertex) r |= RC_BORDER_VERTEX;
                if (areaBorder) r |= RC_AREA_BORDER;
                points.insert(points.end(), {px, py, pz, r});
                // Clearing the edge keeps Build from starting the same outline again at a later
                // span. Edges of another outline through this span, such as a hole's, stay set.
                flags[static_cast<size_t>(i)] &= static_cast<unsigned char>(~(1 << dir));
                dir = (dir + 1) & 3;
            } else {
                const int a = links_.at(i, dir);
                if (a == links_.none) return;
                x += rcGetDirOffsetX(dir);
                z += rcGetDirOffsetY(dir);
                i = a;
                // Adding 3 modulo 4 is one turn back: after stepping in direction 0 the walk looks
                // at direction 3 next.
                dir = (dir + 3) & 3;
            }
            // Both span and direction must match, since an outline can pass the same span more
            // than once where a region is narrow.
            if (startSpan == i && startDir == dir) break;
        }
    }

private:
    unsigned short RegAt(int i, int dir) const {
        // An unreachable neighbour counts as region 0, which differs from the region of each span
        // that MarkEdges compares.
        const int a = links_.at(i, dir);
        return a == links_.none ? 0 : chf_.spans[a].reg;
    }
    // Region in the low 16 bits and area in the high 16, so one comparison covers both.
    unsigned Code(int i) const { return chf_.spans[i].reg | (static_cast<unsigned>(chf_.areas[i]) << 16); }

    // The height of the corner ahead-left of span i's edge `dir`: the highest of the up to four spans round it.
    // `borderVertex`: the corner lies on the tile's border between two spans of the same region inside, to be
    // removed once tiles meet.
    int CornerHeight(int i, int dir, bool& borderVertex) const {
        int ch = chf_.spans[i].y;
        const int dirp = (dir + 1) & 3;
        // In order round the corner: the span itself, the one across the edge, the diagonal one,
        // the one in the next direction. Entries next to each other here are therefore next to
        // each other on the grid, and 0 means no span was reached.
        unsigned regs[4] = {Code(i), 0, 0, 0};
        if (int a = links_.at(i, dir); a != links_.none) {
            ch = std::max(ch, static_cast<int>(chf_.spans[a].y));
            regs[1] = Code(a);
            if (int b = links_.at(a, dirp); b != links_.none) {
                ch = std::max(ch, static_cast<int>(chf_.spans[b].y));
                regs[2] = Code(b);
            }
        }
        // The diagonal span is looked for by this way round too, because a step or wall may block
        // the other.
        if (int a = links_.at(i, dirp); a != links_.none) {
            ch = std::max(ch, static_cast<int>(chf_.spans[a].y));
            regs[3] = Code(a);
            if (int b = links_.at(a, dir); b != links_.none) {
                ch = std::max(ch, static_cast<int>(chf_.spans[b].y));
                regs[2] = Code(b);
            }
        }
        // Tries the four rotations, as the pair in the border can lie on any side of the corner.
        // That pair must agree in region and area; the two inside need only the same area, and
        // none of the four may be missing.
        for (int j = 0; j < 4; ++j) {
            const unsigned a = regs[j], b = regs[(j + 1) & 3], c = regs[(j + 2) & 3], d = regs[(j + 3) & 3];
            const bool twoSameOutside = (a & b & RC_BORDER_REG) != 0 && a == b;
            const bool twoInside = ((c | d) & RC_BORDER_REG) == 0;
            const bool insideSameArea = (c >> 16) == (d >> 16);
            const bool noneOpen = a != 0 && b != 0 && c != 0 && d != 0;
            if (twoSameOutside && twoInside && insideSameArea && noneOpen) {
                borderVertex = true;
                break;
            }
        }
        return ch;
    }

    const rcCompactHeightfield& chf_;
    const NavSpanLinks& links_;
};

void InsertPoint(Points& simplified, int at, const Points& points, int pi) {
    // The fourth value stored is the point's index in the raw outline, not its flags. Simplify
    // needs it to walk the raw points between two kept ones.
    simplified.insert(simplified.begin() + static_cast<long>(at) * 4,
                      {points[static_cast<size_t>(pi) * 4], points[static_cast<size_t>(pi) * 4 + 1],
                       points[static_cast<size_t>(pi) * 4 + 2], pi});
}

// The raw outline cut down to the points where the neighbour changes, then points added back until every raw
// point lies within maxError of it, and walls longer than maxEdgeLen split.
void Simplify(const Points& points, Points& simplified, float maxError, int maxEdgeLen) {
    auto p = [&](int i, int k) { return points[static_cast<size_t>(i) * 4 + static_cast<size_t>(k)]; };
    auto s = [&](int i, int k) -> int& { return simplified[static_cast<size_t>(i) * 4 + static_cast<size_t>(k)]; };
    const int pn = static_cast<int>(points.size() / 4);
    bool connections = false;
    // Whether any raw point has a region beyond it; an outline with walls all round has no natural
    // corners to start from.
    for (int i = 0; i < pn && !connections; ++i) connections = (p(i, 3) & RC_CONTOUR_REG_MASK) != 0;
    if (connections)
        for (int i = 0; i < pn; ++i) {
            // Keeps the point just before each change. With neighbours 0, 0, 7, 7, 0 the points 1
            // and 3 are kept; the last and the first are compared as well.
            const int ii = (i + 1) % pn;
            const bool otherReg = (p(i, 3) & RC_CONTOUR_REG_MASK) != (p(ii, 3) & RC_CONTOUR_REG_MASK);
            const bool areaEdge = (p(i, 3) & RC_AREA_BORDER) != (p(ii, 3) & RC_AREA_BORDER);
            if (otherReg || areaEdge) simplified.insert(simplified.end(), {p(i, 0), p(i, 1), p(i, 2), i});
        }
    if (simplified.empty()) {
        // No neighbours at all: start from the lower left and upper right points.
        int ll = 0, ur = 0;
        // Also reached when a single neighbour lies all round, as nothing changes there either.
        // The two extreme points give two segments, one each way round, for the loop below to
        // refine.
        for (int i = 0; i < pn; ++i) {
            const int x = p(i, 0), z = p(i, 2);
            if (x < p(ll, 0) || (x == p(ll, 0) && z < p(ll, 2))) ll = i;
            if (x > p(ur, 0) || (x == p(ur, 0) && z > p(ur, 2))) ur = i;
        }
        simplified.insert(simplified.end(), {p(ll, 0), p(ll, 1), p(ll, 2), ll, p(ur, 0), p(ur, 1), p(ur, 2), ur});
    }
    // After an insertion i stays, so the shorter segment up to the new point is tested again. Each
    // insertion uses up a raw point between the ends, so this comes to an end.
    for (int i = 0; i < static_cast<int>(simplified.size() / 4);) {
        const int ii = (i + 1) % static_cast<int>(simplified.size() / 4);
        int ax = s(i, 0), az = s(i, 2);
        const int ai = s(i, 3);
        int bx = s(ii, 0), bz = s(ii, 2);
        const int bi = s(ii, 3);
        float maxd = 0;
        int maxi = -1, ci, cinc, endi;
        // Walked in the same order whichever way round the segment is met, so neighbours agree.
        if (bx > ax || (bx == ax && bz > az)) {
            cinc = 1;
            ci = (ai + cinc) % pn;
            endi = bi;
        } else {
            // Adding pn - 1 modulo pn is a step back: with 10 points, 3 goes to 2. The ends are
            // swapped as well, so the distances are computed from the same numbers as in the other
            // direction.
            cinc = pn - 1;
            ci = (bi + cinc) % pn;
            endi = ai;
            std::swap(ax, bx);
            std::swap(az, bz);
        }
        // Only walls and edges between areas are refined.
        if ((p(ci, 3) & RC_CONTOUR_REG_MASK) == 0 || (p(ci, 3) & RC_AREA_BORDER))
            while (ci != endi) {
                const float d = DistanceToSegment(p(ci, 0), p(ci, 2), ax, az, bx, bz);
                // Strictly greater, so the first of several equally far points wins. With the
                // fixed walking order, that is the same point for both neighbours.
                if (d > maxd) {
                    maxd = d;
                    maxi = ci;
                }
                ci = (ci + cinc) % pn;
            }
        // Squares are compared. With a maxError of 1.3 the limit is 1.69: a point 1 cell off is
        // left out, one 2 cells off goes in.
        if (maxi != -1 && maxd > maxError * maxError)
            InsertPoint(simplified, i + 1, points, maxi);
        else
            ++i;
    }
    // Long walls are halved until short enough or without a raw point between their ends; a
    // maxEdgeLen of 0 turns this off. With a limit of 12, a straight wall of 30 cells becomes 15
    // and 15, then 7 and 8 for each half.
    if (maxEdgeLen > 0)
        for (int i = 0; i < static_cast<int>(simplified.size() / 4);) {
            const int ii = (i + 1) % static_cast<int>(simplified.size() / 4);
            const int ax = s(i, 0), az = s(i, 2), ai = s(i, 3);
            const int bx = s(ii, 0), bz = s(ii, 2), bi = s(ii, 3);
            int maxi = -1;
            const int ci = (ai + 1) % pn;
            // Walls only.
            if ((p(ci, 3) & RC_CONTOUR_REG_MASK) == 0) {
                const int dx = bx - ax, dz = bz - az;
                if (dx * dx + dz * dz > maxEdgeLen * maxEdgeLen) {
                    // Split at the same raw point whichever way round.
                    const int n = bi < ai ? bi + pn - ai : bi - ai;
                    // For an odd n the two directions round differently to meet at one point. With
                    // n = 5 one takes the second point from its start, the other the third from
                    // its own, which is the same. With n = 1 there is no point between.
                    if (n > 1) maxi = (bx > ax || (bx == ax && bz > az)) ? (ai + n / 2) % pn : (ai + (n + 1) / 2) % pn;
                }
            }
            if (maxi != -1)
                InsertPoint(simplified, i + 1, points, maxi);
            else
                ++i;
        }
    // From here on the fourth value holds flags again and the raw index is gone, so this has to
    // come after all insertions.
    for (int i = 0; i < static_cast<int>(simplified.size() / 4); ++i) {
        // The border vertex flag from the point itself, the neighbour from the next raw point.
        const int ai = (s(i, 3) + 1) % pn, bi = s(i, 3);
        s(i, 3) = (p(ai, 3) & (RC_CONTOUR_REG_MASK | RC_AREA_BORDER)) | (p(bi, 3) & RC_BORDER_VERTEX);
    }
}

// Points in the same place on the ground plane one after another confuse the triangulation: dropped.
void DropDegenerate(Points& simplified) {
    int n = static_cast<int>(simplified.size() / 4);
    for (int i = 0; i < n; ++i) {
        // The last point is compared with the first too, as the outline is closed.
        const int ni = Next(i, n);
        if (SameXZ(&simplified[static_cast<size_t>(i) * 4], &simplified[static_cast<size_t>(ni) * 4])) {
            simplified.erase(simplified.begin() + static_cast<long>(i) * 4,
                             simplified.begin() + static_cast<long>(i) * 4 + 4);
            --n;
        }
    }
}

int* CopyOut(const Points& v, int borderSize) {
    // At least one int is asked for, so null means only that memory ran out. It comes from rcAlloc
    // because contour vertices are released with rcFree, as in Splice.
    int* out = static_cast<int*>(rcAlloc(sizeof(int) * std::max<size_t>(v.size(), 1), RC_ALLOC_PERM));
    if (!out) return nullptr;
    std::memcpy(out, v.data(), sizeof(int) * v.size());
    for (size_t j = 0; j < v.size(); j += 4) {
        // Moves the points from the padded field to the inner one: with a border of 5, x = 7
        // becomes 2. Heights stay as they are.
        out[j] -= borderSize;
        out[j + 2] -= borderSize;
    }
    return out;
}

// Signed area by the shoelace sum; the sign tells the winding. A 2 by 2 square traced the way Walk
// goes gives 4, and the same square in reverse gives -3 through integer rounding.
int AreaOf(const int* verts, int n) {
    int area = 0;
    for (int i = 0, j = n - 1; i < n; j = i++)
        area += verts[i * 4] * verts[j * 4 + 2] - verts[j * 4] * verts[i * 4 + 2];
    return (area + 1) / 2;
}

// Laid out as the sort works on them.
struct Hole {
    // Points into the contour set and is not owned.
    rcContour* contour;
    // The place of the lowest x, then lowest z, and the index of the vertex there.
    int minx, minz, leftmost;
};
// A possible link from a hole's corner to the outline: the outline vertex and the squared distance
// to it.
struct Diagonal {
    int vert, dist;
};

int CompareHoles(const void* va, const void* vb) {
    const Hole *a = static_cast<const Hole*>(va), *b = static_cast<const Hole*>(vb);
    if (a->minx == b->minx) {
        if (a->minz < b->minz) return -1;
        if (a->minz > b->minz) return 1;
    } else {
        if (a->minx < b->minx) return -1;
        if (a->minx > b->minx) return 1;
    }
    return 0;
}

int CompareDiagonals(const void* va, const void* vb) {
    const Diagonal *a = static_cast<const Diagonal*>(va), *b = static_cast<const Diagonal*>(vb);
    if (a->dist < b->dist) return -1;
    if (a->dist > b->dist) return 1;
    return 0;
}

// a with b spliced in at a's vertex ia and b's ib: one outline round both.
bool Splice(rcContour& a, rcContour& b, int ia, int ib) {
    // Two extra vertices, because the joining line is walked there and back and both its ends
    // appear twice. Outlines of 4 and 3 vertices give 4 + 3 + 2 = 9.
    int* verts =
        static_cast<int*>(rcAlloc(sizeof(int) * static_cast<size_t>(a.nverts + b.nverts + 2) * 4, RC_ALLOC_PERM));
    if (!verts) return false;
    int nv = 0;
    // Running up to and including nverts repeats the starting vertex. 16 bytes are the four ints
    // of a vertex.
    for (int i = 0; i <= a.nverts; ++i, ++nv) std::memcpy(&verts[nv * 4], &a.verts[((ia + i) % a.nverts) * 4], 16);
    for (int i = 0; i <= b.nverts; ++i, ++nv) std::memcpy(&verts[nv * 4], &b.verts[((ib + i) % b.nverts) * 4], 16);
    rcFree(a.verts);
    a.verts = verts;
    a.nverts = nv;
    // The hole's contour keeps its place in the set with no vertices, so whoever reads the set
    // must expect empty contours. On failure above, both contours are left as they were.
    rcFree(b.verts);
    b.verts = nullptr;
    b.nverts = 0;
    return true;
}

// Each hole, left to right, joined to the outline by the shortest diagonal that crosses nothing.
void MergeHoles(rcContour& outline, Hole* holes, int nholes) {
    for (int i = 0; i < nholes; ++i) {
        Hole& h = holes[i];
        h.minx = h.contour->verts[0];
        h.minz = h.contour->verts[2];
        h.leftmost = 0;
        for (int v = 1; v < h.contour->nverts; ++v) {
            const int x = h.contour->verts[v * 4], z = h.contour->verts[v * 4 + 2];
            if (x < h.minx || (x == h.minx && z < h.minz)) {
                h.minx = x;
                h.minz = z;
                h.leftmost = v;
            }
        }
    }
    // Holes already joined are part of the outline when the next one is handled, so only those
    // from the current one onward need testing on their own.
    std::qsort(holes, static_cast<size_t>(nholes), sizeof(Hole), CompareHoles);
    int maxVerts = outline.nverts;
    for (int i = 0; i < nholes; ++i) maxVerts += holes[i].contour->nverts;
    std::vector<Diagonal> diags(static_cast<size_t>(maxVerts), Diagonal{-1, 0});
    for (int i = 0; i < nholes; ++i) {
        rcContour* hole = holes[i].contour;
        // Tries the hole's leftmost vertex first, then the others in turn until one has a clear
        // line to the outline.
        int index = -1, best = holes[i].leftmost;
        for (int iter = 0; iter < hole->nverts; ++iter) {
            int ndiags = 0;
            const int* corner = &hole->verts[best * 4];
            for (int j = 0; j < outline.nverts; ++j)
                if (InCone(j, outline.nverts, outline.verts, corner)) {
                    const int dx = outline.verts[j * 4] - corner[0], dz = outline.verts[j * 4 + 2] - corner[2];
                    diags[static_cast<size_t>(ndiags++)] = {j, dx * dx + dz * dz};
                }
            // Sorted by length, so the first diagonal that crosses nothing is the shortest one for
            // this corner.
            std::qsort(diags.data(), static_cast<size_t>(ndiags), sizeof(Diagonal), CompareDiagonals);
            index = -1;
            for (int j = 0; j < ndiags; ++j) {
                const int* pt = &outline.verts[diags[static_cast<size_t>(j)].vert * 4];
                // The edges skipped round the outline are those at the hole's own slot of the list, as Recast
                // reads it.
                bool crosses =
                    CrossesContour(pt, corner, diags[static_cast<size_t>(i)].vert, outline.nverts, outline.verts);
                // Starts at the hole itself, since a diagonal may also cut through the hole it
                // comes from.
                for (int k = i; k < nholes && !crosses; ++k)
                    crosses |= CrossesContour(pt, corner, -1, holes[k].contour->nverts, holes[k].contour->verts);
                if (!crosses) {
                    index = diags[static_cast<size_t>(j)].vert;
                    break;
                }
            }
            if (index != -1) break;
            best = (best + 1) % hole->nverts;
        }
        // With no clear diagonal from any of its vertices, the hole stays a contour of its own.
        if (index != -1) Splice(outline, *hole, index, best);
    }
}

// Sorts the holes by region into one shared array: a first pass counts them, a second gives each
// region its slice, a third fills the slices. Pointers into cset.conts are kept, so the contour
// array must not be reallocated meanwhile.
bool MergeAllHoles(const rcCompactHeightfield& chf, rcContourSet& cset) {
    std::vector<signed char> winding(static_cast<size_t>(cset.nconts));
    int nholes = 0;
    for (int i = 0; i < cset.nconts; ++i) {
        winding[static_cast<size_t>(i)] = AreaOf(cset.conts[i].verts, cset.conts[i].nverts) < 0 ? -1 : 1;
        if (winding[static_cast<size_t>(i)] < 0) ++nholes;
    }
    if (nholes == 0) return true;
    struct RegionOutline {
        rcContour* outline = nullptr;
        Hole* holes = nullptr;
        int nholes = 0;
    };
    // Indexed by region number, and the highest number itself needs a place.
    std::vector<RegionOutline> regions(static_cast<size_t>(chf.maxRegions) + 1);
    std::vector<Hole> holes(static_cast<size_t>(cset.nconts), Hole{nullptr, 0, 0, 0});
    for (int i = 0; i < cset.nconts; ++i) {
        rcContour& c = cset.conts[i];
        if (winding[static_cast<size_t>(i)] > 0)
            regions[c.reg].outline = &c;
        else
            ++regions[c.reg].nholes;
    }
    int index = 0;
    for (RegionOutline& r : regions)
        if (r.nholes > 0) {
            // Regions with 2 holes and 1 hole get slices starting at 0 and 2. The count goes back
            // to 0 to serve as the fill position below.
            r.holes = &holes[static_cast<size_t>(index)];
            index += r.nholes;
            r.nholes = 0;
        }
    for (int i = 0; i < cset.nconts; ++i) {
        RegionOutline& r = regions[cset.conts[i].reg];
        if (winding[static_cast<size_t>(i)] < 0) r.holes[r.nholes++].contour = &cset.conts[i];
    }
    for (RegionOutline& r : regions)
        if (r.nholes && r.outline) MergeHoles(*r.outline, r.holes, r.nholes);
    return true;
}
} // namespace

namespace NavContours {

bool Build(const rcCompactHeightfield& chf, const NavSpanLinks& links, float maxError, int maxEdgeLen,
           rcContourSet& cset) {
    const int w = chf.width, h = chf.height, borderSize = chf.borderSize;
    std::memcpy(cset.bmin, chf.bmin, sizeof cset.bmin);
    std::memcpy(cset.bmax, chf.bmax, sizeof cset.bmax);
    if (borderSize > 0) {
        // The set covers the field without its border: with a border of 5 and cells of 0.3, each
        // side moves in by 1.5, and a width of 58 becomes 48.
        const float pad = static_cast<float>(borderSize) * chf.cs;
        cset.bmin[0] += pad;
        cset.bmin[2] += pad;
        cset.bmax[0] -= pad;
        cset.bmax[2] -= pad;
    }
    cset.cs = chf.cs;
    cset.ch = chf.ch;
    cset.width = chf.width - chf.borderSize * 2;
    cset.height = chf.height - chf.borderSize * 2;
    cset.borderSize = chf.borderSize;
    cset.maxError = maxError;
    int maxContours = std::max(static_cast<int>(chf.maxRegions), 8);
    cset.conts = static_cast<rcContour*>(rcAlloc(sizeof(rcContour) * static_cast<size_t>(maxContours), RC_ALLOC_PERM));
    if (!cset.conts) return false;
    cset.nconts = 0;

    Tracer tracer(chf, links);
    // Kept per thread so that later calls reuse the memory; each use must therefore clear or
    // refill them first.
    thread_local std::vector<unsigned char> flags;
    thread_local Points points, simplified;
    tracer.MarkEdges(flags);
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& c = chf.cells[x + z * w];
            for (int i = static_cast<int>(c.index), end = static_cast<int>(c.index + c.count); i < end; ++i) {
                unsigned char& f = flags[static_cast<size_t>(i)];
                // Either nothing is left to trace here, or the span is alone with all four edges
                // open and is dropped as too small.
                if (f == 0 || f == 0xf) {
                    f = 0;
                    continue;
                }
                const unsigned short reg = chf.spans[i].reg;
                if (!reg || (reg & RC_BORDER_REG)) continue;
                points.clear();
                simplified.clear();
                tracer.Walk(x, z, i, flags, points);
                Simplify(points, simplified, maxError, maxEdgeLen);
                DropDegenerate(simplified);
                // Fewer than three points enclose no area. The walk has cleared the edges, so this
                // outline is not tried again.
                if (simplified.size() / 4 < 3) continue;
                if (cset.nconts >= maxContours) {
                    // A region with holes has more than one contour.
                    maxContours *= 2;
                    auto* grown = static_cast<rcContour*>(
                        rcAlloc(sizeof(rcContour) * static_cast<size_t>(maxContours), RC_ALLOC_PERM));
                    // The old array is still in the set at this point, so its owner can release
                    // it.
                    if (!grown) return false;
                    // A plain copy hands the vertex pointers over to the new array, so only the
                    // old array itself is freed.
                    std::memcpy(grown, cset.conts, sizeof(rcContour) * static_cast<size_t>(cset.nconts));
                    rcFree(cset.conts);
                    cset.conts = grown;
                }
                rcContour& cont = cset.conts[cset.nconts++];
                cont.nverts = static_cast<int>(simplified.size() / 4);
                cont.verts = CopyOut(simplified, borderSize);
                cont.nrverts = static_cast<int>(points.size() / 4);
                cont.rverts = CopyOut(points, borderSize);
                cont.reg = reg;
                cont.area = chf.areas[i];
                // Checked once both pointers are set: the entry is already counted in nconts and
                // rcAlloc does not clear memory, so an earlier return would leave a stray pointer
                // in the set.
                if (!cont.verts || !cont.rverts) return false;
            }
        }
    return cset.nconts == 0 || MergeAllHoles(chf, cset);
}

} // namespace NavContours
