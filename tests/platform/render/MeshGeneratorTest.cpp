/*
 * Checks generated meshes as plain vertex and index data, without asking for a window. Most tests
 * walk one table of named meshes, rebuilt for each test, and look at size, winding and normals;
 * the last one studies a single capsule after scaling. A mesh added to the table is covered by
 * those walks, but it needs its expected extent, and one that is not a closed solid needs an
 * exception like the plane's.
 */
#include "platform/render/MeshGenerator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    std::string name;
    MeshData mesh;
    Vector3 extent; // expected size of the bounding box
};

// The capsule number is its height to width ratio, to be applied by scaling later, so the mesh
// itself still fills the unit cube. The ratio 0.2 covers a capsule too flat to hold two round caps
// of radius 0.5.
std::vector<Case> AllMeshes() {
    return {
        {"Box", MeshGenerator::Box(), {1, 1, 1}},
        {"Sphere", MeshGenerator::Sphere(), {1, 1, 1}},
        {"Cylinder", MeshGenerator::Cylinder(), {1, 1, 1}},
        {"Cone", MeshGenerator::Cone(), {1, 1, 1}},
        {"Capsule2", MeshGenerator::Capsule(2.0f), {1, 1, 1}},
        {"Capsule5", MeshGenerator::Capsule(5.0f), {1, 1, 1}},
        {"CapsuleFlat", MeshGenerator::Capsule(0.2f), {1, 1, 1}},
        {"Plane", MeshGenerator::Plane(), {1, 0, 1}},
        {"CoarseSphere", MeshGenerator::MakeCoarse(MeshKind::Sphere), {1, 1, 1}},
        {"CoarseCapsule", MeshGenerator::MakeCoarse(MeshKind::Capsule, 3.0f), {1, 1, 1}},
        {"CoarseCylinder", MeshGenerator::MakeCoarse(MeshKind::Cylinder), {1, 1, 1}},
        {"CoarseCone", MeshGenerator::MakeCoarse(MeshKind::Cone), {1, 1, 1}},
    };
}

} // namespace

TEST(MeshGenerator, EveryMeshFillsTheUnitCubeExactly) {
    for (const Case& c : AllMeshes()) {
        SCOPED_TRACE(c.name);
        // The limits start inside out, so the first vertex replaces both. A mesh without vertices
        // would keep them and fail with an extent of -2e9.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : c.mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(hi[k] - lo[k], c.extent[k], 1e-3f) << c.name << " axis " << k;
            // The sum of the limits is twice the offset of the centre, so it is zero for a centred
            // mesh.
            EXPECT_NEAR(hi[k] + lo[k], 0.0f, 1e-3f) << c.name << " is not centred on axis " << k;
        }
    }
}

TEST(MeshGenerator, TrianglesWindOutwardAndNormalsAreUnitLength) {
    for (const Case& c : AllMeshes()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.mesh.indices.size() % 3, 0u) << c.name;
        ASSERT_FALSE(c.mesh.indices.empty()) << c.name;
        int wrong = 0, degenerate = 0;
        for (size_t i = 0; i < c.mesh.indices.size(); i += 3) {
            // Uses at() so that an index past the vertices throws instead of reading foreign
            // memory.
            const MeshVertex& a = c.mesh.vertices.at(c.mesh.indices[i]);
            const MeshVertex& b = c.mesh.vertices.at(c.mesh.indices[i + 1]);
            const MeshVertex& d = c.mesh.vertices.at(c.mesh.indices[i + 2]);
            Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
            // A triangle without area has no facing, so it is counted apart from the wrongly wound
            // ones. Such slivers arise easily where rings shrink to a point.
            if (glm::length(face) < 1e-9f) {
                ++degenerate;
                continue;
            }
            // The vertex normals give the reference direction, so this check works for the flat
            // plane as well as for solids.
            if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_EQ(degenerate, 0) << c.name;
        for (const MeshVertex& v : c.mesh.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
    }
}

TEST(MeshGenerator, ClosedSolidsPointTheirNormalsAwayFromTheCentre) {
    for (const Case& c : AllMeshes()) {
        SCOPED_TRACE(c.name);
        // The plane runs through the centre, so its normals are at right angles to its positions
        // and the product would be zero.
        if (c.name == "Plane") continue;
        for (const MeshVertex& v : c.mesh.vertices) {
            // A vertex at the centre has no direction to compare with.
            if (glm::length(v.position) < 1e-4f) continue;
            EXPECT_GT(glm::dot(v.normal, v.position), 0.0f) << c.name;
        }
    }
}

TEST(MeshGenerator, CapsuleCapsAreRoundOnceScaledToItsAspect) {
    // Scaled by (1, 3, 1), a capsule built for aspect 3 has hemispherical caps of radius 0.5.
    MeshData m = MeshGenerator::Capsule(3.0f);
    for (const MeshVertex& v : m.vertices) {
        // The scaled capsule is 3 tall, so it ends at y 1.5, and a cap of radius 0.5 has its
        // centre at y 1. Points between -1 and 1 belong to the straight side and are not measured.
        Vector3 p = v.position * Vector3(1, 3, 1);
        if (p.y > 1.0f) {
            EXPECT_NEAR(glm::length(p - Vector3(0, 1.0f, 0)), 0.5f, 1e-3f);
        } else if (p.y < -1.0f) {
            EXPECT_NEAR(glm::length(p - Vector3(0, -1.0f, 0)), 0.5f, 1e-3f);
        }
    }
}
