/*
 * Solves for the distances at which a line meets a box, a sphere or an upright cylinder. The line
 * runs both ways, so a span behind the origin has negative distances and still returns true.
 */
#include "platform/core/RayShapes.h"

#include <cmath>
#include <utility>

namespace RayShapes {

bool BoxSpan(const Vector3& o, const Vector3& d, const Vector3& h, float& enter, float& exit, int& axis) {
    enter = -INFINITY;
    exit = INFINITY;
    axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallel) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        // Each face pair narrows the span: from z = -5 along +z with half size 1, z gives 4 to 6
        // and axis 2.
        float t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
    }
    return !(enter > exit);
}

bool SphereSpan(const Vector3& o, const Vector3& d, const Vector3& center, float r, float& enter, float& exit) {
    Vector3 oc = o - center;
    // With d of unit length the factor of t squared is 1, and b is half the usual middle term, so
    // no 4 or 2 appears.
    float b = glm::dot(oc, d);
    float disc = b * b - (glm::dot(oc, oc) - r * r);
    if (disc < 0.0f) return false;
    float root = std::sqrt(disc);
    enter = -b - root;
    exit = -b + root;
    return true;
}

bool CylinderSpan(const Vector3& o, const Vector3& d, float r, float& enter, float& exit) {
    return QuadraticSpan(d.x * d.x + d.z * d.z, o.x * d.x + o.z * d.z, o.x * o.x + o.z * o.z - r * r, enter, exit);
}

bool QuadraticSpan(float a, float b, float c, float& enter, float& exit) {
    if (a < kParallel) return false;
    float disc = b * b - a * c;
    if (disc < 0.0f) return false;
    float root = std::sqrt(disc);
    enter = (-b - root) / a;
    exit = (-b + root) / a;
    return true;
}

} // namespace RayShapes
