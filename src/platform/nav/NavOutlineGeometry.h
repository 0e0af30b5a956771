// Integer geometry on the ground plane (x, z) of outline vertices (x, y, z, ... ints a vertex), shared by the
// contour and the polygon stages: the same exact tests in both, so the two agree on every crossing.
#pragma once

namespace NavOutline {
inline int Next(int i, int n) {
    return i + 1 < n ? i + 1 : 0;
}
inline int Prev(int i, int n) {
    return i - 1 >= 0 ? i - 1 : n - 1;
}
// Twice the signed area of a, b, c.
inline int Area2(const int* a, const int* b, const int* c) {
    return (b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]);
}
inline bool Left(const int* a, const int* b, const int* c) {
    return Area2(a, b, c) < 0;
}
inline bool LeftOn(const int* a, const int* b, const int* c) {
    return Area2(a, b, c) <= 0;
}
inline bool Collinear(const int* a, const int* b, const int* c) {
    return Area2(a, b, c) == 0;
}
inline bool SameXZ(const int* a, const int* b) {
    return a[0] == b[0] && a[2] == b[2];
}
// Whether ab and cd cross at a point inside both.
inline bool CrossProperly(const int* a, const int* b, const int* c, const int* d) {
    if (Collinear(a, b, c) || Collinear(a, b, d) || Collinear(c, d, a) || Collinear(c, d, b)) return false;
    return (!Left(a, b, c) ^ !Left(a, b, d)) && (!Left(c, d, a) ^ !Left(c, d, b));
}
// Whether c lies on the segment ab.
inline bool Between(const int* a, const int* b, const int* c) {
    if (!Collinear(a, b, c)) return false;
    if (a[0] != b[0]) return (a[0] <= c[0] && c[0] <= b[0]) || (a[0] >= c[0] && c[0] >= b[0]);
    return (a[2] <= c[2] && c[2] <= b[2]) || (a[2] >= c[2] && c[2] >= b[2]);
}
inline bool Intersect(const int* a, const int* b, const int* c, const int* d) {
    return CrossProperly(a, b, c, d) || Between(a, b, c) || Between(a, b, d) || Between(c, d, a) || Between(c, d, b);
}
} // namespace NavOutline
