#include "platform/physics/PrimitiveTriangles.h"

#include <algorithm>
#include <cmath>

namespace {
// One face: corners c - u - v, c + u - v, c + u + v, c - u + v with cross(u, v) along the outward normal.
void Quad(const Vector3& c, const Vector3& u, const Vector3& v, std::vector<Vector3>& vs, std::vector<int>& is) {
    int b = static_cast<int>(vs.size());
    vs.insert(vs.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
    is.insert(is.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}
} // namespace

void PrimitiveTriangles::Box(const Vector3& size, std::vector<Vector3>& vs, std::vector<int>& is) {
    Vector3 h = size * 0.5f;
    Vector3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
    Quad(y, z, x, vs, is);  // +y: cross(z, x) = +y
    Quad(-y, x, z, vs, is); // -y
    Quad(x, y, z, vs, is);  // +x: cross(y, z) = +x
    Quad(-x, z, y, vs, is); // -x
    Quad(z, x, y, vs, is);  // +z: cross(x, y) = +z
    Quad(-z, y, x, vs, is); // -z
}

void PrimitiveTriangles::Plane(float width, float depth, std::vector<Vector3>& vs, std::vector<int>& is) {
    Quad(Vector3(0.0f), Vector3(0, 0, depth * 0.5f), Vector3(width * 0.5f, 0, 0), vs, is);
}

void PrimitiveTriangles::Capsule(float radius, float height, std::vector<Vector3>& vs, std::vector<int>& is) {
    constexpr int kSegments = 12;
    constexpr int kRingsPerCap = 3;
    float half = std::max(0.0f, height * 0.5f - radius);
    // Rings from the top pole down to the bottom pole; each cap's rings sit around its own centre.
    std::vector<std::pair<float, float>> rings; // (y, ring radius)
    for (int i = 1; i <= kRingsPerCap; ++i) {
        float a = Mathf::PI * 0.5f * (1.0f - static_cast<float>(i) / kRingsPerCap);
        rings.emplace_back(half + radius * std::sin(a), radius * std::cos(a));
    }
    // With no straight part the two equator rings would coincide: the lower one is left out.
    for (int i = half > 0.0f ? 0 : 1; i < kRingsPerCap; ++i) {
        float a = Mathf::PI * 0.5f * static_cast<float>(i) / kRingsPerCap;
        rings.emplace_back(-half - radius * std::sin(a), radius * std::cos(a));
    }
    int top = static_cast<int>(vs.size());
    vs.emplace_back(0, half + radius, 0);
    int first = static_cast<int>(vs.size());
    for (auto [y, r] : rings)
        for (int s = 0; s < kSegments; ++s) {
            float t = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
            vs.emplace_back(r * std::sin(t), y, r * std::cos(t));
        }
    int bottom = static_cast<int>(vs.size());
    vs.emplace_back(0, -half - radius, 0);
    auto at = [&](int ring, int s) { return first + ring * kSegments + (s % kSegments); };
    int nr = static_cast<int>(rings.size());
    // Ring angle t grows from +z toward +x, so going down a ring then along it turns outward.
    for (int s = 0; s < kSegments; ++s) is.insert(is.end(), {top, at(0, s), at(0, s + 1)});
    for (int r = 0; r + 1 < nr; ++r)
        for (int s = 0; s < kSegments; ++s) {
            is.insert(is.end(), {at(r, s), at(r + 1, s + 1), at(r, s + 1)});
            is.insert(is.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1)});
        }
    for (int s = 0; s < kSegments; ++s) is.insert(is.end(), {bottom, at(nr - 1, s + 1), at(nr - 1, s)});
}
