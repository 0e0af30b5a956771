// Baking the navigation mesh from a scene's walkable colliders, and sampling it.
#include "NavTestSupport.h"

#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshData.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

#include <random>

TEST_F(NavTest, AFloorBakesAndSamplesToItsSurface) {
    Floor("Floor", {0, 0, 0}, 20, 10);
    ASSERT_TRUE(NavMesh::Bake());
    EXPECT_GT(NavMesh::polygonCount(), 0);
    NavMeshHit hit;
    // The sample starts 0.7 above the floor, within its reach of 1. Height is compared more
    // loosely than x and z, because the mesh is built from voxels and may lie slightly off the
    // surface.
    ASSERT_TRUE(NavMesh::SamplePosition({2, 0.7f, 1}, hit, 1.0f));
    EXPECT_NEAR(hit.position.x, 2.0f, 0.05f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
    EXPECT_NEAR(hit.position.z, 1.0f, 0.05f);
    EXPECT_TRUE(hit.hit);
    // Beyond the floor's edge the nearest point lies inside the edge by the agent radius.
    ASSERT_TRUE(NavMesh::SamplePosition({12, 0, 0}, hit, 5.0f));
    // The floor ends at x = 10 and the mesh at about 9.5, which is 2.5 from the sample and within
    // its reach of 5. From x = 30 it is over 20 away.
    EXPECT_NEAR(hit.position.x, 10.0f - 0.5f, 0.2f);
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 0}, hit, 5.0f)) << "nothing within reach";
    // The same hit object was filled by the earlier samples, so a failed one has to clear the flag
    // itself.
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavTest, OnlyActiveEnabledSolidWalkableCollidersAreBaked) {
    Floor("Floor", {0, 0, 0}, 10, 10);
    // Placed like a floor with its top at y = 0, but not marked walkable, so only that flag keeps
    // it out.
    Block("Ignored", {30, -0.1f, 0}, {10, 0.2f, 10}, false);
    GameObject& off = Floor("Off", {-30, 0, 0}, 10, 10);
    off.SetActive(false);
    GameObject& disabled = Floor("Disabled", {0, 0, 30}, 10, 10);
    disabled.GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject& trigger = Floor("Trigger", {0, 0, -30}, 10, 10);
    trigger.GetComponent<BoxCollider>()->isTrigger = true;
    ASSERT_TRUE(NavMesh::Bake());
    NavMeshHit hit;
    // Proves that the bake produced a mesh at all. Without it the four misses below would also
    // pass on an empty one.
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f));
    for (Vector3 p : {Vector3(30, 0, 0), Vector3(-30, 0, 0), Vector3(0, 0, 30), Vector3(0, 0, -30)})
        EXPECT_FALSE(NavMesh::SamplePosition(p, hit, 1.0f)) << p.x << "," << p.z;
}

TEST_F(NavTest, ObstaclesCarveTheMeshAndLowOnesAreClimbed) {
    Floor("Floor", {0, 0, 0}, 20, 20);
    Block("Cupboard", {0, 1.5f, 0}, {4, 3.0f, 4}); // far too high to climb
    Block("Rug", {6, 0.05f, 6}, {3, 0.1f, 3});     // under the climb height
    ASSERT_TRUE(NavMesh::Bake());
    NavMeshHit hit;
    // The nearest open floor is about 2.5 away and the cupboard's top is 3 up, both beyond the
    // reach of 0.5.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f)) << "no floor under the cupboard";
    // From z = 1.5 the mesh edge at 2.5 is 1 away, inside the reach, while the top is too far.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 1.5f}, hit, 1.5f));
    EXPECT_NEAR(hit.position.z, 2.0f + 0.5f, 0.2f) << "the floor starts the agent radius off its side";
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
    ASSERT_TRUE(NavMesh::SamplePosition({0, 3.2f, 0}, hit, 0.5f));
    EXPECT_NEAR(hit.position.y, 3.0f, 0.15f) << "its top is an island of its own";
    // The rug is centred at 0.05 and 0.1 thick, so its top is at 0.1.
    ASSERT_TRUE(NavMesh::SamplePosition({6, 0.1f, 6}, hit, 0.3f));
    EXPECT_NEAR(hit.position.y, 0.1f, 0.15f) << "the rug is floor";
}

TEST_F(NavTest, NothingWalkableWarnsAndLeavesNoMesh) {
    Floor("Floor", {0, 0, 0}, 10, 10);
    ASSERT_TRUE(NavMesh::Bake());
    Engine::Reset();
    Block("Wall", {0, 1, 0}, {1, 2, 1}, false);
    GameObject& steep = GameObject::Create("Steep");
    steep.AddComponent<MeshCollider>().SetMesh({{0, 0, 0}, {0, 10, 1}, {1, 0, 0}}, {0, 1, 2});
    steep.GetComponent<MeshCollider>()->walkable = true; // a wall face: nothing to stand on
    LogCapture logs;
    EXPECT_FALSE(NavMesh::Bake());
    EXPECT_FALSE(NavMesh::hasMesh()) << "the old mesh is gone too";
    EXPECT_EQ(logs.Count("NavMesh.Bake: nothing in the scene is walkable; agents will find no path"), 1);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100.0f));
}

TEST_F(NavTest, ABuilderBakesItsSceneAndASceneThatDoesNotBakeHasNoMesh) {
    SceneManager::RegisterScene("Room", [](Scene&) {
        // The floor must exist before Bake is called, since the bake takes the colliders that are
        // in the scene at that moment.
        Floor("Floor", {0, 0, 0}, 10, 10);
        NavMeshBuildSettings s;
        s.agentRadius = 0.3f;
        NavMesh::Bake(s);
    });
    SceneManager::RegisterScene("Menu", [](Scene&) { GameObject::Create("Title"); });
    SceneManager::LoadScene("Room");
    Frames(1);
    ASSERT_TRUE(NavMesh::hasMesh());
    // The radius given in the scene's builder can be read back, which shows that the mesh came
    // from that call.
    EXPECT_FLOAT_EQ(NavMesh::settings().agentRadius, 0.3f);
    SceneManager::LoadScene("Menu");
    Frames(2);
    // The menu scene never bakes, so changing to it has to drop the mesh of the room.
    EXPECT_FALSE(NavMesh::hasMesh());
    SceneManager::LoadScene("Room");
    Frames(2);
    EXPECT_TRUE(NavMesh::hasMesh()) << "reloading a baking scene bakes again";
}

TEST_F(NavTest, SettingsResolveToSaneValues) {
    NavMeshBuildSettings in;
    in.agentRadius = 0.6f;
    in.agentHeight = NAN;
    in.agentSlope = 120.0f;
    in.tileSize = 1;
    // The cell sizes are not set here and come out in proportion to the radius: 0.6 / 3 = 0.2, and
    // half of that for the height. A NaN height becomes 2, the slope is capped at 89 and the tile
    // size raised to 16.
    NavMeshBuildSettings s = NavMeshBuilder::Resolve(in);
    EXPECT_FLOAT_EQ(s.cellSize, 0.2f);
    EXPECT_FLOAT_EQ(s.cellHeight, 0.1f);
    EXPECT_FLOAT_EQ(s.agentHeight, 2.0f);
    EXPECT_FLOAT_EQ(s.agentSlope, 89.0f);
    EXPECT_EQ(s.tileSize, 16);
}

TEST_F(NavTest, BadTriangleInputIsRefusedNotFollowed) {
    // Build reports failure by returning null and puts the reason in this string. The first
    // triangle below uses the NaN vertex, the second asks for index 9 of only three vertices.
    std::string error;
    NavMeshBuildSettings s;
    // Indices out of range and non-finite vertices are dropped; nothing usable is left.
    EXPECT_EQ(NavMeshBuilder::Build({{0, 0, 0}, {NAN, 0, 1}, {1, 0, 0}}, {0, 1, 2, 0, 2, 9}, s, error), nullptr);
    EXPECT_EQ(error, "nothing to bake");
    // A stray far vertex would make the voxel grid enormous: refused instead of running for minutes.
    std::vector<Vector3> v = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1e7f}, {1e7f, 0, 0}};
    // The first triangle is sound, so the refusal comes from the extent of the whole input, which
    // the second one stretches to 1e7 in x and z.
    EXPECT_EQ(NavMeshBuilder::Build(v, {0, 1, 2, 3, 4, 5}, s, error), nullptr);
    EXPECT_EQ(error, "the walkable area is too large for the cell size");
}

TEST_F(NavTest, EveryColliderShapeCarvesWhereItStands) {
    GameObject& ground = GameObject::Create("Ground");
    auto& plane = ground.AddComponent<MeshCollider>();
    plane.SetPlane(30, 10);
    // The ground and every shape on it are marked walkable, as only such colliders enter the bake.
    plane.walkable = true;
    // A turned box, a ball, an upright post and a lying log, each on the ground.
    GameObject& crate = Block("Crate", {-10, 0.75f, 0}, {1.5f, 1.5f, 1.5f});
    crate.transform().SetEulerAngles({0, 45, 0});
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().localPosition = {-4, 1, 0};
    auto& sphere = ball.AddComponent<SphereCollider>();
    // A ball of radius 1 centred at y = 1 just touches the ground, so the floor below it goes
    // because there is no room to stand, not because it is covered.
    sphere.radius = 1.0f;
    sphere.walkable = true;
    GameObject& post = GameObject::Create("Post");
    post.transform().localPosition = {2, 1.5f, 0};
    auto& postCap = post.AddComponent<CapsuleCollider>();
    postCap.radius = 0.6f;
    postCap.height = 3.0f;
    postCap.walkable = true;
    GameObject& log = GameObject::Create("Log");
    log.transform().localPosition = {9, 0.5f, 0};
    auto& logCap = log.AddComponent<CapsuleCollider>();
    logCap.radius = 0.5f;
    logCap.height = 4.0f;
    // This is why the log is sampled at z = 1.5 and not at its centre. Half its length is 2, so
    // lying along z it covers that point, while an upright capsule of radius 0.5 would leave it
    // open.
    logCap.direction = 2; // along z
    logCap.walkable = true;
    ASSERT_TRUE(NavMesh::Bake());
    NavMeshHit hit;
    // The reach of 0.3 is short, so floor beside a shape cannot be mistaken for floor under it.
    for (Vector3 p : {Vector3(-10, 0, 0), Vector3(-4, 0, 0), Vector3(2, 0, 0), Vector3(9, 0, 1.5f)})
        EXPECT_FALSE(NavMesh::SamplePosition(p, hit, 0.3f)) << "floor left under the shape at x " << p.x;
    // Between them the ground is open.
    for (Vector3 p : {Vector3(-7, 0, 0), Vector3(-1, 0, 0), Vector3(5.5f, 0, 0), Vector3(13, 0, 0)})
        EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.3f)) << "no floor at x " << p.x;
}

TEST_F(NavTest, AWallThinnerThanACellStillCutsTheFloor) {
    // Thin walls at several offsets from the cell grid (0.1 apart at the default cell size of 1/6): each must leave
    // the agent radius of no floor on both sides rather than slip between the cells' centres.
    Floor("Floor", {0, 0, 0}, 20, 20);
    const float offsets[] = {-6.03f, -2.0f, 2.07f, 6.11f};
    for (float x : offsets) Block("Plank", {x, 1.5f, 0}, {0.05f, 3.0f, 8.0f});
    ASSERT_TRUE(NavMesh::Bake());
    NavMeshHit hit;
    for (float x : offsets) {
        EXPECT_FALSE(NavMesh::SamplePosition({x, 0, 0}, hit, 0.2f)) << "floor left through the plank at x " << x;
        EXPECT_TRUE(NavMesh::SamplePosition({x, 0, 6.0f}, hit, 0.2f)) << "no floor past its end at x " << x;
    }
}

namespace {
std::vector<unsigned char> Bytes(const NavMeshData& mesh) {
    return mesh.Serialize();
}
} // namespace

// The quick bake (our own voxel passes, boxes filled row by row) against the reference bake (line casts and
// Recast's own passes): the same tiles byte for byte, first baked and rebuilt around a carved space.
TEST_F(NavTest, TheQuickBakeGivesTheReferenceBakesTiles) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<NavSolid> solids = {NavSolidBox({12, -0.1f, 9}, {12, 0.1f, 9}),
                                    NavSolidBox({8, 1.2f, 9}, {0.1f, 1.2f, 9}),
                                    NavSolidBox({16, 0.15f, 4}, {2, 0.15f, 1.5f}), // a step up
                                    NavSolidBox({18, 0.9f, 14}, {1, 0.9f, 1}, glm::angleAxis(0.6f, Vector3(0, 1, 0)))};
    for (int i = 0; i < 40; ++i)
        solids.push_back(NavSolidBox({1 + 22 * u(rng), 0.5f * u(rng), 1 + 16 * u(rng)},
                                     {0.1f + 0.8f * u(rng), 0.1f + 0.6f * u(rng), 0.1f + 0.8f * u(rng)}));
    NavSolid ball;
    ball.shape.kind = ShapeKind::Sphere;
    ball.shape.radius = 0.8f;
    ball.position = {4, 0.3f, 15};
    solids.push_back(ball);
    // A ramp of triangles up onto a platform.
    std::vector<Vector3> verts = {{20, 0, 8}, {23, 1, 8}, {23, 1, 11}, {20, 0, 11}};
    std::vector<int> tris = {0, 2, 1, 0, 3, 2};
    solids.push_back(NavSolidBox({23.5f, 0.5f, 9.5f}, {0.5f, 0.5f, 1.5f}));

    NavMeshBuildSettings quick;
    quick.tileSize = 32;
    quick.maxThreads = 2;
    NavMeshBuildSettings reference = quick;
    reference.referenceBake = true;
    std::string error;
    auto a = NavMeshBuilder::Build(verts, tris, solids, quick, error);
    auto b = NavMeshBuilder::Build(verts, tris, solids, reference, error);
    ASSERT_TRUE(a && b) << error;
    EXPECT_GT(a->mesh().getMaxTiles(), 4);
    EXPECT_EQ(Bytes(*a), Bytes(*b));

    std::vector<NavCarve> carves = {
        NavCarve::FromCorners({{10, 0, 6}, {12, 0, 6}, {12, 0, 8}, {10, 0, 8}, {10, 1, 6}, {12, 1, 8}})};
    ASSERT_TRUE(NavMeshBuilder::RebuildTiles(*a, {9, 0, 5}, {13, 1, 9}, carves));
    ASSERT_TRUE(NavMeshBuilder::RebuildTiles(*b, {9, 0, 5}, {13, 1, 9}, carves));
    EXPECT_EQ(Bytes(*a), Bytes(*b));
}
