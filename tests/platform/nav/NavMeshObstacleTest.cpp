// Obstacles carve the baked mesh: a box in a doorway cuts the way through while enabled, gives it back when
// disabled, and a moved box carves anew only once it stands still. Agents plan again on the changed tiles.
#include "NavTestSupport.h"

#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshObstacle.h"

#include <functional>

namespace {
class Obstacles : public NavTest {
protected:
    // Two rooms either side of a wall along x = 0 with a 4-wide doorway at z in -2..2, and an obstacle in it.
    void SetUp() override {
        NavTest::SetUp();
        Floor("Floor", Vector3(0, 0, 0), 40.0f, 24.0f);
        Block("WallSouth", Vector3(0, 1, -7), Vector3(0.5f, 2, 10));
        Block("WallNorth", Vector3(0, 1, 7), Vector3(0.5f, 2, 10));
        NavMeshBuildSettings s;
        s.agentRadius = 0.4f;
        s.cellSize = 0.2f;
        s.tileSize = 32;
        ASSERT_TRUE(NavMesh::Bake(s));
        door = &GameObject::Create("Door");
        door->transform().localPosition = Vector3(0, 1, 0);
        obstacle = &door->AddComponent<NavMeshObstacle>();
        obstacle->size = Vector3(0.4f, 2.0f, 4.0f);
        walker = &Agent("Walker", Vector3(-10, 0, 0));
        walker->speed = 6.0f;
        Frames(1);
    }
    // Whether the walker, planning from the west room, can reach the east room.
    bool WayThrough() {
        walker->Warp(Vector3(-10, 0, 0));
        if (!walker->SetDestination(Vector3(10, 0, 0))) return false;
        return glm::length(walker->destination() - Vector3(10, 0, 0)) < 0.5f;
    }

    GameObject* door = nullptr;
    NavMeshObstacle* obstacle = nullptr;
    NavMeshAgent* walker = nullptr;
};

TEST_F(Obstacles, AnEnabledObstacleClosesTheDoorwayAndADisabledOneOpensIt) {
    EXPECT_FALSE(WayThrough()) << "the box fills the doorway";
    obstacle->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(WayThrough());
    obstacle->SetEnabled(true);
    Frames(1);
    EXPECT_FALSE(WayThrough());
    door->SetActive(false);
    Frames(1);
    EXPECT_TRUE(WayThrough()) << "an inactive object carves nothing";
}

TEST_F(Obstacles, AWalkerWaitsAtTheObstacleAndGoesThroughOnceItIsGone) {
    ASSERT_TRUE(walker->SetDestination(Vector3(10, 0, 0)));
    Frames(60 * 4);
    Vector3 p = walker->transform().position();
    EXPECT_LT(p.x, -0.3f) << "it stops on its own side";
    EXPECT_GT(p.x, -2.0f) << "as near as it can get";
    obstacle->SetEnabled(false);
    Frames(1);
    ASSERT_TRUE(walker->SetDestination(Vector3(10, 0, 0)));
    Frames(60 * 4);
    EXPECT_LT(glm::length(walker->transform().position() - Vector3(10, 0, 0)), 0.5f);
}

TEST_F(Obstacles, AMovedObstacleCarvesAnewOnlyOnceItStandsStill) {
    obstacle->timeToStationary = 0.5f;
    // Swing it out of the doorway along the wall, over half a second.
    for (int i = 1; i <= 30; ++i) {
        door->transform().localPosition = Vector3(0.0f, 1.0f, 4.0f * static_cast<float>(i) / 30.0f);
        Frames(1);
        SCOPED_TRACE(i);
        EXPECT_FALSE(WayThrough()) << "still carved where it stood";
    }
    Frames(20);
    EXPECT_FALSE(WayThrough()) << "not yet still for long enough";
    Frames(15);
    EXPECT_TRUE(WayThrough()) << "standing beside the doorway now (z 2..6), it leaves the way open";
    door->transform().localPosition = Vector3(0.0f, 1.0f, 0.0f);
    Frames(1);
    EXPECT_TRUE(WayThrough()) << "moved back, it carves only once still";
    Frames(40);
    EXPECT_FALSE(WayThrough());
}

TEST(NavCarveShape, TheFootprintOfATurnedBoxIsItsOutlineFromAbove) {
    std::vector<Vector3> corners;
    Quaternion turn = QuaternionEuler(0.0f, 45.0f, 0.0f);
    for (int i = 0; i < 8; ++i)
        corners.push_back(turn * Vector3(i & 1 ? 1.0f : -1.0f, i & 2 ? 3.0f : 1.0f, i & 4 ? 1.0f : -1.0f));
    NavCarve c = NavCarve::FromCorners(corners);
    ASSERT_EQ(c.footprint.size(), 4u);
    for (const Vector3& p : c.footprint) EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), std::sqrt(2.0f), 1e-4f);
    EXPECT_FLOAT_EQ(c.minY, 1.0f);
    EXPECT_FLOAT_EQ(c.maxY, 3.0f);
}
// The still obstacle is not worked out again each frame: what it stands on and its own box are what tell it moved.
TEST_F(Obstacles, AnObstacleCarvesAnewWhenItsParentMovesOrItsBoxChanges) {
    obstacle->timeToStationary = 0.0f;
    GameObject& frame = GameObject::Create("Frame");
    door->SetParent(&frame, true);
    Frames(2);
    ASSERT_FALSE(WayThrough());
    struct Step {
        const char* what;
        std::function<void()> change;
        bool open;
    };
    const Step steps[] = {
        {"parent moved beside the doorway", [&] { frame.transform().localPosition = Vector3(0, 0, 4); }, true},
        {"parent moved back", [&] { frame.transform().localPosition = Vector3(0.0f); }, false},
        {"box made narrow", [&] { obstacle->size = Vector3(0.4f, 2.0f, 1.0f); }, true},
        {"box made wide again", [&] { obstacle->size = Vector3(0.4f, 2.0f, 4.0f); }, false},
        {"box centred beside the doorway", [&] { obstacle->center = Vector3(0, 0, 4); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Frames(3);
        EXPECT_EQ(WayThrough(), step.open);
    }
}
} // namespace
