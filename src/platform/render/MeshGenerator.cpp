/*
 * Builds each primitive on the CPU as vertices with normals and uvs plus outward-facing triangles.
 * Round shapes come from sweeping a profile of radius and height around the y axis, with flat
 * discs added where a cylinder or cone needs an end. The box and plane are made of quads. Make and
 * MakeCoarse choose the shape and the amount of detail; the meshes differ only in data, so one
 * upload path can serve them.
 */
#include "platform/render/MeshGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t AddVertex(MeshData& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back({p, n, uv});
    // The index of the new vertex, which the callers use to build triangles.
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A quad a b c d (counter-clockwise seen from outside in a right-handed reading) as two outward triangles.
void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // Split along the a-c diagonal; both halves keep the quad's winding, so the caller's corner
    // order decides which way it faces.
    m.AddTriangle(a, b, c);
    m.AddTriangle(a, c, d);
}

// Keeps every triangle's winding in line with its vertex normals whatever order the loops produced.
void OrientTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vector3& pa = m.vertices[a].position;
    Vector3 face = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    Vector3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    // A negative dot product means the face points against the summed vertex normals; swapping two
    // corners turns it round.
    if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    m.AddTriangle(a, b, c);
}

// A disc of radius r at height y facing up (+1) or down (-1).
void AddDisc(MeshData& m, float y, float r, float facing, int segments) {
    Vector3 n(0.0f, facing, 0.0f);
    uint32_t center = AddVertex(m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    // The rim's first point is repeated at the end, so 16 segments give 17 rim vertices plus the
    // centre.
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float x = std::sin(a), z = std::cos(a);
        AddVertex(m, {x * r, y, z * r}, n, {0.5f + 0.5f * x, 0.5f + 0.5f * z});
    }
    for (int i = 0; i < segments; ++i) OrientTriangle(m, center, first + i, first + i + 1);
}

// Rings of a surface of revolution about y: profile points (radius, y) with their 2D normals (nr, ny).
struct ProfilePoint {
    // The normal need not have unit length, as AddRevolution normalises it; its direction must
    // point outward because OrientTriangle takes the winding from it.
    float r, y, nr, ny;
};

void AddRevolution(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    // Vertices are appended, so indices have to be offset by what the mesh already holds.
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    // One column more than segments: the seam is stored twice, with u = 0 and u = 1, or the
    // texture would run backwards across the last segment.
    int cols = segments + 1;
    for (size_t j = 0; j < profile.size(); ++j) {
        const ProfilePoint& p = profile[j];
        // v follows the row number, not the height, so unevenly spaced rows stretch the texture.
        float v = profile.size() > 1 ? static_cast<float>(j) / static_cast<float>(profile.size() - 1) : 0.0f;
        for (int i = 0; i <= segments; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            float s = std::sin(a), c = std::cos(a);
            Vector3 n = Vec3::Normalized(Vector3(s * p.nr, p.ny, c * p.nr));
            AddVertex(m, {s * p.r, p.y, c * p.r}, n, {static_cast<float>(i) / static_cast<float>(segments), v});
        }
    }
    for (size_t j = 0; j + 1 < profile.size(); ++j) {
        for (int i = 0; i < segments; ++i) {
            // Corners a and b are on row j, c and d above them on row j + 1. With 16 segments, j =
            // 1 and i = 2 give base + 19, 20, 36 and 37.
            uint32_t a = base + static_cast<uint32_t>(j * cols + i);
            uint32_t b = a + 1;
            uint32_t c = a + static_cast<uint32_t>(cols);
            uint32_t d = c + 1;
            // Skip the degenerate halves at the poles.
            if (profile[j].r > 1e-6f) OrientTriangle(m, a, b, d);
            if (profile[j + 1].r > 1e-6f) OrientTriangle(m, a, d, c);
        }
    }
}

} // namespace

MeshData MeshGenerator::Box() {
    MeshData m;
    struct Face {
        Vector3 n, u, v;
    };
    // u x v = n, so the quad (-u-v, +u-v, +u+v, -u+v) winds outward.
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
        {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        Vector3 c = f.n * 0.5f;
        // Each face has four vertices of its own, 24 in total, because shared corners could not
        // keep flat normals. For the +x face this first corner is (0.5, -0.5, 0.5).
        uint32_t a = AddVertex(m, c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
        uint32_t b = AddVertex(m, c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
        uint32_t cc = AddVertex(m, c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
        uint32_t d = AddVertex(m, c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
        AddQuad(m, a, b, cc, d);
    }
    return m;
}

MeshData MeshGenerator::Sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    // Two rings are the least that enclose a volume: pole, equator, pole.
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= rings; ++j) {
        float phi = kPi * static_cast<float>(j) / static_cast<float>(rings); // 0 at the bottom pole
        // At the top pole the float sine is tiny rather than exactly zero, which is why
        // AddRevolution compares radii with 1e-6.
        float r = std::sin(phi), y = -std::cos(phi);
        profile.push_back({0.5f * r, 0.5f * y, r, y});
    }
    MeshData m;
    AddRevolution(m, profile, segments);
    return m;
}

MeshData MeshGenerator::Cylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    AddRevolution(m, {{0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.0f}}, segments);
    // The discs bring their own rim vertices, so the edge between side and end stays sharp in
    // lighting.
    AddDisc(m, 0.5f, 0.5f, 1.0f, segments);
    AddDisc(m, -0.5f, 0.5f, -1.0f, segments);
    return m;
}

MeshData MeshGenerator::Cone(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    // Side normal of a cone of radius 0.5 and height 1: (1, 0.5) normalised.
    AddRevolution(m, {{0.5f, -0.5f, 1.0f, 0.5f}, {0.0f, 0.5f, 1.0f, 0.5f}}, segments);
    // The tip needs no disc: its row has radius 0 but keeps one normal per column, so the side
    // shades smoothly up to it.
    AddDisc(m, -0.5f, 0.5f, -1.0f, segments);
    return m;
}

MeshData MeshGenerator::Capsule(float aspect, int segments, int capRings) {
    aspect = std::max(aspect, 1.0f);
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Built at radius 0.5 and height `aspect`, then squeezed to height 1; normals follow the squeeze.
    float half = 0.5f * aspect - 0.5f;
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= capRings; ++j) {
        float phi = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(capRings);
        // Bottom cap, from the pole up to its widest ring. At aspect 2, half is 0.5 and y runs
        // from -1 to -0.5; the top cap mirrors it, and the band between the two widest rings is
        // the straight part.
        profile.push_back({0.5f * std::sin(phi), -half - 0.5f * std::cos(phi), std::sin(phi), -std::cos(phi)});
    }
    // At aspect 1 the straight part vanishes; do not emit its ring twice.
    for (int j = half > 1e-6f ? 0 : 1; j <= capRings; ++j) {
        float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(j) / static_cast<float>(capRings);
        profile.push_back({0.5f * std::sin(phi), half - 0.5f * std::cos(phi), std::sin(phi), -std::cos(phi)});
    }
    for (ProfilePoint& p : profile) {
        p.y /= aspect;
        // Dividing heights by aspect tilts the surface, so the normal's y is multiplied by it
        // instead. At aspect 2, (0.71, -0.71) becomes (0.71, -1.41) before AddRevolution
        // normalises it.
        p.ny *= aspect;
    }
    MeshData m;
    AddRevolution(m, profile, segments);
    return m;
}

MeshData MeshGenerator::Plane() {
    MeshData m;
    Vector3 n(0, 1, 0);
    uint32_t a = AddVertex(m, {-0.5f, 0, -0.5f}, n, {0, 0});
    uint32_t b = AddVertex(m, {-0.5f, 0, 0.5f}, n, {0, 1});
    uint32_t c = AddVertex(m, {0.5f, 0, 0.5f}, n, {1, 1});
    uint32_t d = AddVertex(m, {0.5f, 0, -0.5f}, n, {1, 0});
    // This corner order gives (b - a) x (c - a) = (0, 1, 0), matching the normal.
    AddQuad(m, a, b, c, d);
    return m;
}

MeshData MeshGenerator::Make(MeshKind kind, float capsuleAspect) {
    switch (kind) {
    case MeshKind::Box: return Box();
    case MeshKind::Sphere: return Sphere();
    case MeshKind::Capsule: return Capsule(capsuleAspect);
    case MeshKind::Cylinder: return Cylinder();
    case MeshKind::Plane: return Plane();
    case MeshKind::Cone: return Cone();
    }
    // Reached only by a value outside the listed kinds.
    return Box();
}

MeshData MeshGenerator::MakeCoarse(MeshKind kind, float capsuleAspect) {
    switch (kind) {
    // 80 triangles instead of the 288 of the default sphere.
    case MeshKind::Sphere: return Sphere(8, 6);
    case MeshKind::Capsule: return Capsule(capsuleAspect, 8, 2);
    case MeshKind::Cylinder: return Cylinder(8);
    case MeshKind::Cone: return Cone(8);
    // Kinds without a coarse form, such as the box and plane, use the normal mesh.
    default: return Make(kind, capsuleAspect);
    }
}
