#include "platform/nav/NavSolidRaster.h"

#include "platform/core/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Where a vertical line through a solid enters (from above) and leaves it, and the surface normal at the entry.
struct Crossing {
    float tIn = INFINITY, tOut = -INFINITY;
    Vector3 normal{0, 1, 0};
    bool hit() const { return tIn <= tOut; }
};

void Merge(Crossing& c, float tIn, float tOut, const Vector3& n) {
    if (tIn > tOut) return;
    if (tIn < c.tIn) {
        c.tIn = tIn;
        c.normal = n;
    }
    c.tOut = std::max(c.tOut, tOut);
}

void SphereCrossing(const Vector3& o, const Vector3& d, const Vector3& center, float r, Crossing& c) {
    float tIn, tOut;
    if (RayShapes::SphereSpan(o, d, center, r, tIn, tOut)) Merge(c, tIn, tOut, (o + d * tIn - center) / r);
}

// o and d in the solid's own frame, d of unit length.
Crossing LineThrough(const ShapeDesc& s, const Vector3& o, const Vector3& d) {
    Crossing c;
    switch (s.kind) {
    case ShapeKind::Box: {
        float tIn, tOut;
        int axis;
        if (!RayShapes::BoxSpan(o, d, glm::abs(s.halfExtents), tIn, tOut, axis)) return c;
        if (axis < 0) axis = 1;
        Vector3 n(0.0f);
        n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
        Merge(c, tIn, tOut, n);
        return c;
    }
    case ShapeKind::Sphere: SphereCrossing(o, d, Vector3(0.0f), s.radius, c); return c;
    case ShapeKind::Capsule: {
        float half = std::max(0.0f, s.height * 0.5f - s.radius);
        float lo, hi;
        if (RayShapes::CylinderSpan(o, d, s.radius, lo, hi)) {
            // Keep the part of the chord within the straight section.
            if (std::fabs(d.y) > RayShapes::kParallel) {
                float ya = (-half - o.y) / d.y, yb = (half - o.y) / d.y;
                lo = std::max(lo, std::min(ya, yb));
                hi = std::min(hi, std::max(ya, yb));
            } else if (std::fabs(o.y) > half) {
                lo = INFINITY;
            }
            Vector3 p = o + d * lo;
            Merge(c, lo, hi, glm::normalize(Vector3(p.x, 0.0f, p.z) + Vector3(0, 1e-9f, 0)));
        }
        SphereCrossing(o, d, Vector3(0, half, 0), s.radius, c);
        SphereCrossing(o, d, Vector3(0, -half, 0), s.radius, c);
        return c;
    }
    case ShapeKind::Mesh: break;
    }
    return c;
}

// The cells of the heightfield a solid's box covers, clamped to it.
struct CellRange {
    int x0, x1, z0, z1;
};

CellRange Cells(const NavSolidBounds& b, const rcHeightfield& hf) {
    return {std::max(0, static_cast<int>(std::floor((b.lo.x - hf.bmin[0]) / hf.cs))),
            std::min(hf.width - 1, static_cast<int>(std::floor((b.hi.x - hf.bmin[0]) / hf.cs))),
            std::max(0, static_cast<int>(std::floor((b.lo.z - hf.bmin[2]) / hf.cs))),
            std::min(hf.height - 1, static_cast<int>(std::floor((b.hi.z - hf.bmin[2]) / hf.cs)))};
}

float CellCentre(int i, float origin, float cs) {
    return origin + (static_cast<float>(i) + 0.5f) * cs;
}

// A solid thinner than a cell (a door leaf, a plank) may miss every cell's centre: the point of the cell nearest
// the solid's middle is tried next, so it still blocks the cells it stands in.
float NearestToMiddle(float centre, float lo, float hi, float cs) {
    return std::clamp((lo + hi) * 0.5f, centre - 0.5f * cs, centre + 0.5f * cs);
}

// The heights of a column a crossing fills, in cells, and whether its top is walkable.
struct ColumnSpan {
    bool fills = false;
    unsigned short smin = 0, smax = 0;
    unsigned char area = RC_NULL_AREA;
};

ColumnSpan SpanOf(const rcHeightfield& hf, float top, const Crossing& c, const Vector3& n, float cosSlope) {
    ColumnSpan s;
    float hiY = top - c.tIn - hf.bmin[1], loY = top - c.tOut - hf.bmin[1];
    if (hiY < 0.0f || loY > hf.bmax[1] - hf.bmin[1]) return s;
    int smin = std::clamp(static_cast<int>(std::floor(loY / hf.ch)), 0, RC_SPAN_MAX_HEIGHT);
    int smax = std::clamp(static_cast<int>(std::ceil(hiY / hf.ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
    s.fills = true;
    s.smin = static_cast<unsigned short>(smin);
    s.smax = static_cast<unsigned short>(smax);
    s.area = n.y >= cosSlope ? RC_WALKABLE_AREA : RC_NULL_AREA;
    return s;
}

// False only when Recast ran out of memory.
bool Add(rcContext& ctx, rcHeightfield& hf, int x, int z, const ColumnSpan& s, int walkableClimb) {
    return !s.fills || rcAddSpan(&ctx, hf, x, z, s.smin, s.smax, s.area, walkableClimb);
}

// Any solid: a line down through the middle of every column it may cover.
bool FillByLines(rcContext& ctx, const NavSolid& solid, const NavSolidBounds& b, float cosSlope, int walkableClimb,
                 rcHeightfield& hf) {
    CellRange r = Cells(b, hf);
    Quaternion inv = glm::inverse(solid.rotation);
    float top = b.hi.y + 1.0f;
    Vector3 d = inv * Vector3(0, -1, 0);
    for (int z = r.z0; z <= r.z1; ++z)
        for (int x = r.x0; x <= r.x1; ++x) {
            Vector3 p(CellCentre(x, hf.bmin[0], hf.cs), top, CellCentre(z, hf.bmin[2], hf.cs));
            Crossing c = LineThrough(solid.shape, inv * (p - solid.position), d);
            if (!c.hit()) {
                Vector3 q(NearestToMiddle(p.x, b.lo.x, b.hi.x, hf.cs), top,
                          NearestToMiddle(p.z, b.lo.z, b.hi.z, hf.cs));
                c = LineThrough(solid.shape, inv * (q - solid.position), d);
                if (!c.hit()) continue;
            }
            if (!Add(ctx, hf, x, z, SpanOf(hf, top, c, solid.rotation * c.normal, cosSlope), walkableClimb))
                return false;
        }
    return true;
}

bool Unrotated(const Quaternion& q) {
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && std::fabs(q.w) == 1.0f;
}

// Whether each column's line, and the line through its point nearest the middle, falls within the box's extent
// along one axis, tested as the box crossing tests a line parallel to that pair of faces.
void AxisCover(int from, int to, float origin, float cs, float lo, float hi, float centre, float half,
               std::vector<unsigned char>& atCentre, std::vector<unsigned char>& nearMiddle) {
    atCentre.resize(static_cast<size_t>(to - from + 1));
    nearMiddle.resize(atCentre.size());
    for (int i = from; i <= to; ++i) {
        float c = CellCentre(i, origin, cs), m = NearestToMiddle(c, lo, hi, cs);
        float oc = c - centre, om = m - centre;
        atCentre[static_cast<size_t>(i - from)] = !(oc < -half || oc > half);
        nearMiddle[static_cast<size_t>(i - from)] = !(om < -half || om > half);
    }
}

// An unrotated box: a vertical line crosses it at the same heights wherever it crosses it, and whether it does
// is a test along x and one along z. Gives the spans the line casts give, one column test at a time.
bool FillUnrotatedBox(rcContext& ctx, const NavSolid& solid, const NavSolidBounds& b, float cosSlope, int walkableClimb,
                      rcHeightfield& hf) {
    CellRange r = Cells(b, hf);
    if (r.x0 > r.x1 || r.z0 > r.z1) return true;
    float top = b.hi.y + 1.0f;
    Vector3 d = solid.rotation * Vector3(0, -1, 0);
    Vector3 centre(solid.position.x, top, solid.position.z);
    Crossing c = LineThrough(solid.shape, centre - solid.position, d);
    if (!c.hit()) return true;
    Vector3 h = glm::abs(solid.shape.halfExtents);
    thread_local std::vector<unsigned char> xc, xm, zc, zm;
    AxisCover(r.x0, r.x1, hf.bmin[0], hf.cs, b.lo.x, b.hi.x, solid.position.x, h.x, xc, xm);
    AxisCover(r.z0, r.z1, hf.bmin[2], hf.cs, b.lo.z, b.hi.z, solid.position.z, h.z, zc, zm);
    ColumnSpan span = SpanOf(hf, top, c, solid.rotation * c.normal, cosSlope);
    if (!span.fills) return true;
    for (int z = r.z0; z <= r.z1; ++z) {
        size_t iz = static_cast<size_t>(z - r.z0);
        const bool rowAtCentre = zc[iz], rowNearMiddle = zm[iz];
        if (!rowAtCentre && !rowNearMiddle) continue;
        for (int x = r.x0; x <= r.x1; ++x) {
            size_t ix = static_cast<size_t>(x - r.x0);
            if ((rowAtCentre && xc[ix]) || (rowNearMiddle && xm[ix]))
                if (!rcAddSpan(&ctx, hf, x, z, span.smin, span.smax, span.area, walkableClimb)) return false;
        }
    }
    return true;
}
} // namespace

namespace NavSolidRaster {

NavSolidBounds Bounds(const NavSolid& s) {
    NavSolidBounds b;
    const ShapeDesc& d = s.shape;
    if (d.kind == ShapeKind::Box) {
        Vector3 h = glm::abs(d.halfExtents);
        for (int i = 0; i < 8; ++i)
            b.Add(s.position + s.rotation * Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    } else {
        float half = d.kind == ShapeKind::Capsule ? std::max(0.0f, d.height * 0.5f - d.radius) : 0.0f;
        Vector3 axis = s.rotation * Vector3(0, half, 0);
        for (const Vector3& e : {s.position + axis, s.position - axis}) {
            b.Add(e - Vector3(d.radius));
            b.Add(e + Vector3(d.radius));
        }
    }
    return b;
}

bool Fill(rcContext& ctx, const NavSolid& solid, const NavSolidBounds& b, float cosSlope, int walkableClimb,
          rcHeightfield& hf, bool everyColumn) {
    if (!everyColumn && solid.shape.kind == ShapeKind::Box && Unrotated(solid.rotation))
        return FillUnrotatedBox(ctx, solid, b, cosSlope, walkableClimb, hf);
    return FillByLines(ctx, solid, b, cosSlope, walkableClimb, hf);
}

} // namespace NavSolidRaster
