// Path queries over baked meshes: corners round walls, cost volumes passed by where there is room and crossed
// where there is none, and ends off the mesh or out of reach.
#include "NavTestSupport.h"

#include <cmath>
#include <vector>

namespace {
class NavPathTest : public NavTest {
protected:
    // A 20 x 20 room with a wall across the middle (x from -10 to 6 at z = 0), open on the +x side.
    void Room() {
        Floor("Floor", {0, 0, 0}, 20, 20);
        Block("Wall", {-2, 1, 0}, {16, 2, 0.5f});
        ASSERT_TRUE(NavMesh::Bake());
    }
    static float Length(const std::vector<Vector3>& c) {
        float l = 0.0f;
        for (size_t i = 1; i < c.size(); ++i) l += glm::length(c[i] - c[i - 1]);
        return l;
    }
    // Whether a leg crosses the box (centre, half sizes on x and z, axis-aligned) seen from above.
    static bool Crosses(const std::vector<Vector3>& c, Vector3 center, float hx, float hz) {
        for (size_t i = 1; i < c.size(); ++i)
            for (int k = 0; k <= 100; ++k) {
                Vector3 p = c[i - 1] + (c[i] - c[i - 1]) * (static_cast<float>(k) / 100.0f);
                if (std::fabs(p.x - center.x) < hx && std::fabs(p.z - center.z) < hz) return true;
            }
        return false;
    }
    static NavCostVolume Volume(Vector3 center, Vector3 half, float cost = 8.0f) {
        NavCostVolume v;
        v.center = center;
        v.halfExtents = half;
        v.cost = cost;
        return v;
    }
};
} // namespace

TEST_F(NavPathTest, GoesRoundAWallFromEndToEnd) {
    Room();
    std::vector<Vector3> corners;
    bool complete = false;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, -6}, {-6, 0, 6}, corners, {}, &complete));
    EXPECT_TRUE(complete);
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(glm::length(corners.front() - Vector3(-6, 0, -6)), 0.3f);
    EXPECT_LT(glm::length(corners.back() - Vector3(-6, 0, 6)), 0.3f);
    EXPECT_GT(Length(corners), 2.0f * 12.0f) << "the way round the wall's open end";
    EXPECT_FALSE(Crosses(corners, {-2, 0, 0}, 8.0f, 0.25f)) << "never through the wall";
}

// A volume in the open is passed by with its clearance; one that fills a passage is crossed, the only way.
TEST_F(NavPathTest, PassesCostVolumesByWhereThereIsRoom) {
    Room();
    std::vector<Vector3> corners;
    NavQueryCosts costs;
    costs.clearance = 0.4f;
    costs.volumes.push_back(Volume({3, 0.3f, -6}, {0.7f, 0.3f, 0.4f}));
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, -6}, {9, 0, -6}, corners, costs));
    EXPECT_FALSE(Crosses(corners, {3, 0, -6}, 0.7f + 0.35f, 0.4f + 0.35f));
    EXPECT_LT(Length(corners), 12.0f + 3.0f) << "a short step aside, not a long way round";

    std::vector<Vector3> plain;
    ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, -6}, {9, 0, -6}, plain));
    EXPECT_TRUE(Crosses(plain, {3, 0, -6}, 0.7f, 0.4f)) << "without costs the path runs straight through";

    // The gap at the wall's open end (x from 6 to 10, less the agent's radius) filled from side to side.
    NavQueryCosts blocked;
    blocked.volumes.push_back(Volume({8, 0.3f, 0}, {2.5f, 0.3f, 0.5f}));
    bool complete = false;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, -6}, {-6, 0, 6}, corners, blocked, &complete));
    EXPECT_TRUE(complete) << "a dear way is still a way";
    EXPECT_LT(glm::length(corners.back() - Vector3(-6, 0, 6)), 0.3f);
}

TEST_F(NavPathTest, EndsAtTheReachablePointNearestAGoalOffTheMeshOrOutOfReach) {
    Floor("Floor", {0, 0, 0}, 10, 10);
    Floor("Island", {20, 0, 0}, 4, 4); // walkable, but nothing leads there
    ASSERT_TRUE(NavMesh::Bake());
    std::vector<Vector3> corners;
    bool complete = true;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {20, 0, 0}, corners, {}, &complete));
    EXPECT_FALSE(complete);
    ASSERT_FALSE(corners.empty());
    EXPECT_NEAR(corners.back().x, 5.0f - 0.5f, 0.3f) << "the floor's edge nearest the island, less the radius";
    EXPECT_NEAR(corners.back().z, 0.0f, 0.3f);

    // A goal a little above the floor's edge (on furniture, in a trigger volume) is reached at the nearest point.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {5.5f, 0.8f, 2}, corners, {}, &complete));
    EXPECT_NEAR(corners.back().x, 4.5f, 0.3f);
    EXPECT_NEAR(corners.back().z, 2.0f, 0.3f);

    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {60, 0, 60}, corners)) << "nothing of the mesh near the goal";
    EXPECT_TRUE(corners.empty());
    NavMesh::Clear();
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, corners));
}
