#include "platform/core/RayShapes.h"

#include <gtest/gtest.h>

namespace {
struct BoxCase {
    const char* what;
    Vector3 o, d;
    bool hits;
    float enter, exit;
    int axis;
};
} // namespace

TEST(RayShapesTest, BoxSpanEntersThroughTheNearFacePair) {
    const Vector3 h(1.0f, 2.0f, 3.0f);
    const Vector3 diag = glm::normalize(Vector3(1, 1, 0));
    const BoxCase cases[] = {
        {"along x from outside", {-5, 0, 0}, {1, 0, 0}, true, 4.0f, 6.0f, 0},
        {"down y from above", {0, 10, 0}, {0, -1, 0}, true, 8.0f, 12.0f, 1},
        {"along -z from behind", {0, 0, 4}, {0, 0, -1}, true, 1.0f, 7.0f, 2},
        {"from inside: enter behind", {0, 0, 0}, {1, 0, 0}, true, -1.0f, 1.0f, 0},
        {"parallel, outside the y faces", {-5, 2.5f, 0}, {1, 0, 0}, false, 0, 0, 0},
        {"parallel, on a face", {-5, 2.0f, 0}, {1, 0, 0}, true, 4.0f, 6.0f, 0},
        {"diagonal past a corner", {-2.0f, 1.5f, 0}, diag, false, 0, 0, 0},
        {"behind: the line still crosses", {5, 0, 0}, {1, 0, 0}, true, -6.0f, -4.0f, 0},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        float enter = 0, exit = 0;
        int axis = -2;
        ASSERT_EQ(RayShapes::BoxSpan(c.o, c.d, h, enter, exit, axis), c.hits);
        if (!c.hits) continue;
        EXPECT_FLOAT_EQ(enter, c.enter);
        EXPECT_FLOAT_EQ(exit, c.exit);
        EXPECT_EQ(axis, c.axis);
    }
}

TEST(RayShapesTest, ComponentsBelowTheParallelLimitDoNotDivide) {
    // A part across the x faces this small would put the x crossings a billion units out; it counts as parallel.
    const Vector3 d = glm::normalize(Vector3(RayShapes::kParallel * 0.5f, 0, 1));
    float enter, exit;
    int axis;
    ASSERT_TRUE(RayShapes::BoxSpan({0, 0, -5}, d, Vector3(1), enter, exit, axis));
    EXPECT_EQ(axis, 2);
    EXPECT_FLOAT_EQ(enter, 4.0f);
    EXPECT_FALSE(RayShapes::BoxSpan({2, 0, -5}, d, Vector3(1), enter, exit, axis)) << "outside the x faces";
}

TEST(RayShapesTest, SphereSpanIsTheChordThroughTheBall) {
    float enter, exit;
    ASSERT_TRUE(RayShapes::SphereSpan({0, 0, -5}, {0, 0, 1}, {0, 0, 1}, 2.0f, enter, exit));
    EXPECT_FLOAT_EQ(enter, 4.0f);
    EXPECT_FLOAT_EQ(exit, 8.0f);
    // Grazing 3 units off the centre of a ball of radius 2 misses.
    EXPECT_FALSE(RayShapes::SphereSpan({3, 0, -5}, {0, 0, 1}, {0, 0, 1}, 2.0f, enter, exit));
    // From inside, the entry lies behind.
    ASSERT_TRUE(RayShapes::SphereSpan({0, 0, 1}, {1, 0, 0}, {0, 0, 1}, 2.0f, enter, exit));
    EXPECT_FLOAT_EQ(enter, -2.0f);
    EXPECT_FLOAT_EQ(exit, 2.0f);
}

TEST(RayShapesTest, CylinderSpanIgnoresHeightAndRefusesTheAxis) {
    float enter, exit;
    // The endless cylinder: the height the ray runs at does not matter.
    ASSERT_TRUE(RayShapes::CylinderSpan({-5, 100, 0}, {1, 0, 0}, 1.0f, enter, exit));
    EXPECT_FLOAT_EQ(enter, 4.0f);
    EXPECT_FLOAT_EQ(exit, 6.0f);
    const Vector3 slanted = glm::normalize(Vector3(1, 1, 0));
    ASSERT_TRUE(RayShapes::CylinderSpan({-5, 0, 0}, slanted, 1.0f, enter, exit));
    EXPECT_NEAR(enter, 4.0f * std::sqrt(2.0f), 1e-5f);
    EXPECT_FALSE(RayShapes::CylinderSpan({0, 5, 0}, {0, -1, 0}, 1.0f, enter, exit)) << "along the axis";
    EXPECT_FALSE(RayShapes::CylinderSpan({-5, 0, 3}, {1, 0, 0}, 1.0f, enter, exit)) << "passes by";
}

TEST(RayShapesTest, QuadraticSpanOrdersTheRoots) {
    float enter, exit;
    // -2t² + 2·4t - 6 = 0 (roots 1 and 3) is not ours to solve: a must be above the limit.
    EXPECT_FALSE(RayShapes::QuadraticSpan(-2.0f, 4.0f, -6.0f, enter, exit));
    // 2t² - 8t + 6 = 0: t = 1 and t = 3.
    ASSERT_TRUE(RayShapes::QuadraticSpan(2.0f, -4.0f, 6.0f, enter, exit));
    EXPECT_FLOAT_EQ(enter, 1.0f);
    EXPECT_FLOAT_EQ(exit, 3.0f);
    EXPECT_FALSE(RayShapes::QuadraticSpan(1.0f, 0.0f, 1.0f, enter, exit)) << "t² + 1 has no real root";
}
