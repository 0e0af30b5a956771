// The triangle forms of the primitives face outward (the nav bake walks only on faces that point up).
#include "platform/physics/PrimitiveTriangles.h"

#include <gtest/gtest.h>

#include <functional>

// The solids surround the origin, so for an outward face the normal and the vector to its midpoint
// agree in direction. A plane has no inside, so it gets a separate check at the end that its
// normals point up.
TEST(PrimitiveTriangles, EveryFaceIsWoundOutward) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Vector3>&, std::vector<int>&)> make;
        // Zero skips the count check, as for the rounded shapes; a box must have 6 faces of 2
        // triangles, which is 12.
        size_t triangles;
    };
    std::vector<Case> cases = {
        {"box",
         [](auto& v, auto& i) {
             PrimitiveTriangles::Box({2, 1, 3}, v, i);
         },
         12},
        {"capsule", [](auto& v, auto& i) { PrimitiveTriangles::Capsule(0.5f, 3.0f, v, i); }, 0},
        {"sphere", [](auto& v, auto& i) { PrimitiveTriangles::Capsule(0.5f, 1.0f, v, i); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vector3> v;
        std::vector<int> idx;
        c.make(v, idx);
        // Stops here on a broken count, because the loop below reads idx[t + 2] without a bounds
        // check.
        ASSERT_EQ(idx.size() % 3, 0u) << c.what;
        if (c.triangles) {
            EXPECT_EQ(idx.size() / 3, c.triangles) << c.what;
        }
        for (size_t t = 0; t < idx.size(); t += 3) {
            Vector3 a = v[static_cast<size_t>(idx[t])], b = v[static_cast<size_t>(idx[t + 1])],
                    d = v[static_cast<size_t>(idx[t + 2])];
            Vector3 n = glm::cross(b - a, d - a);
            Vector3 mid = (a + b + d) / 3.0f;
            // The strict comparison also fails a zero-area triangle, whose cross product is zero.
            EXPECT_GT(glm::dot(n, mid), 0.0f) << c.what << " triangle " << t / 3;
        }
    }
    std::vector<Vector3> v;
    std::vector<int> idx;
    PrimitiveTriangles::Plane(4, 2, v, idx);
    ASSERT_EQ(idx.size(), 6u);
    for (size_t t = 0; t < idx.size(); t += 3) {
        Vector3 n = glm::cross(v[static_cast<size_t>(idx[t + 1])] - v[static_cast<size_t>(idx[t])],
                               v[static_cast<size_t>(idx[t + 2])] - v[static_cast<size_t>(idx[t])]);
        EXPECT_GT(n.y, 0.0f);
    }
}
