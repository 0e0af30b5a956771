// Guides over a baked floor: spawned one unit in front of the mouse, walking to the manager's target and
// standing within 1 of it, replaced by the next request, gone when spawned off the mesh. Enemies walk the
// same mesh: patrol, chase, and a dead enemy's agent stands still.
#include "level/ItemsTestSupport.h"

#include "actors/DestinationFinder.h"
#include "actors/EnemyController.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

using itemtest::ItemsWorld;

namespace {
// Adds a walkable floor, a guide manager with its prefab, and a target 12 units along +z to the
// items world. Tests request a guide through manager->DestinationFinder() and read it back from
// currentGuide().
class Guides : public ItemsWorld {
protected:
    void SetUp() override {
        ItemsWorld::SetUp();
        GameObject& floor = GameObject::Create("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at height 0; it covers -20 to 20
        // in x and z.
        floor.transform().localPosition = Vector3(0.0f, -0.5f, 0.0f);
        auto& box = floor.AddComponent<BoxCollider>();
        box.size = Vector3(40.0f, 1.0f, 40.0f);
        box.walkable = true;
        NavMeshBuildSettings settings;
        settings.agentRadius = 0.3f;
        settings.cellSize = 0.2f;
        // The bake has to follow the floor's setup, since the walkable box is what it turns into a
        // mesh.
        ASSERT_TRUE(NavMesh::Bake(settings));

        GameObject& managerObject = GameObject::Create("DestinationFinderManager");
        manager = &managerObject.AddComponent<DestinationFinderManager>();
        prefab = &GameObject::Create("DestinationFinderPrefab", &managerObject);
        // Inactive, so the template itself does not walk; a spawned guide must be active, which
        // the first test checks.
        prefab->SetActive(false);
        auto& agent = prefab->AddComponent<NavMeshAgent>();
        agent.speed = 5.0f;
        agent.radius = 0.3f;
        prefab->AddComponent<DestinationFinder>();
        manager->destinationFinderPrefab = Ref<GameObject>(prefab);
        manager->player = Ref<GameObject>(player);
        target = &GameObject::Create("Target");
        target->transform().localPosition = Vector3(0.0f, 0.0f, 12.0f);
        manager->currentTarget = Ref<GameObject>(target);
        Frames(1);
    }
    // Distance on the ground plane: x and z only, so the height at which an agent sits on the mesh
    // does not count.
    static float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }

    DestinationFinderManager* manager = nullptr;
    GameObject* prefab = nullptr;
    GameObject* target = nullptr;
};
} // namespace

TEST_F(Guides, AGuideSpawnsInFrontOfTheMouseWalksToTheTargetAndWaitsWithin1) {
    player->transform().SetPosition(Vector3(2.0f, 0.5f, 0.0f));
    player->transform().SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f)); // facing +x
    manager->DestinationFinder();
    GameObject* guide = manager->currentGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->activeSelf());
    EXPECT_EQ(guide->parent(), nullptr);
    EXPECT_NEAR(Flat(guide->transform().position(), Vector3(3.0f, 0.0f, 0.0f)), 0.0f, 0.05f);
    // From (3, 0) to (0, 12) is about 12.4 units. Stopping within 1 leaves some 11.4 to walk,
    // under 3 s at speed 5, so 6 s is ample.
    Seconds(6.0);
    ASSERT_TRUE(manager->currentGuide());
    float d = Vec3::Distance(guide->transform().position(), target->transform().position());
    EXPECT_LT(d, 1.0f);
    Vector3 waited = guide->transform().position();
    Seconds(2.0);
    EXPECT_LT(Vec3::Distance(guide->transform().position(), waited), 0.05f) << "it stands there";
}

TEST_F(Guides, AGuideSpawnsAtTheMousesWorldPositionPlusForward) {
    GameObject& carrier = GameObject::Create("Carrier");
    carrier.transform().localPosition = Vector3(-5.0f, 0.0f, 3.0f);
    player->SetParent(&carrier, false);
    player->transform().localPosition = Vector3(1.0f, 0.5f, 0.0f);
    manager->DestinationFinder();
    ASSERT_NE(manager->currentGuide(), nullptr);
    // Carrier (-5, 0, 3) plus local (1, 0.5, 0) gives (-4, 0.5, 3), and one step along +z gives z
    // = 4. Using the local position would land near x = 1, z = 1.
    EXPECT_NEAR(Flat(manager->currentGuide()->transform().position(), Vector3(-4.0f, 0.0f, 4.0f)), 0.0f, 0.05f);
}

TEST_F(Guides, AGuide0_99FromItsTargetStopsAnd1_0StillWalks) {
    struct Case {
        float gap;
        bool walks;
    };
    // The gaps sit just either side of 1. The walking guide has only about 0.02 to go before it is
    // close enough, hence the small 0.005 threshold.
    for (Case c : {Case{0.99f, false}, Case{1.02f, true}}) {
        SCOPED_TRACE(::testing::Message() << "gap " << c.gap);
        manager->DestinationFinder();
        GameObject* guide = manager->currentGuide();
        ASSERT_NE(guide, nullptr);
        Vector3 start = guide->transform().position();
        // The target is placed relative to where the guide really spawned, before another frame
        // runs, so the gap starts out exact.
        target->transform().SetPosition(start + Vector3(0.0f, 0.0f, c.gap));
        Seconds(0.5);
        float moved = Vec3::Distance(guide->transform().position(), start);
        if (c.walks) {
            EXPECT_GT(moved, 0.005f) << "gap " << c.gap;
        } else {
            EXPECT_LT(moved, 0.005f) << "gap " << c.gap;
        }
    }
}

TEST_F(Guides, ANewRequestReplacesTheGuideWalkingAndBothAimAtTheTarget) {
    manager->DestinationFinder();
    // A Ref tests false once its object is gone, so it can be checked after the replacement, where
    // a raw pointer would dangle.
    Ref<GameObject> first(manager->currentGuide());
    Frames(2);
    manager->DestinationFinder();
    Ref<GameObject> second(manager->currentGuide());
    Frames(1);
    EXPECT_FALSE(first) << "the earlier guide is gone";
    ASSERT_TRUE(second);
    auto* finder = second->GetComponent<DestinationFinder>();
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->targetObject(), target);
}

TEST_F(Guides, AGuideSpawnedOffTheMeshRemovesItselfOnItsFirstFrame) {
    // The floor ends at 20, so (60, 60) is far off the mesh. The guide still exists right after
    // the request and goes only when frames run.
    player->transform().SetPosition(Vector3(60.0f, 0.5f, 60.0f));
    manager->DestinationFinder();
    Ref<GameObject> guide(manager->currentGuide());
    ASSERT_TRUE(guide);
    Frames(2);
    EXPECT_FALSE(guide);
}

TEST_F(Guides, EnemiesPatrolChaseAndADeadOnesAgentStandsStill) {
    GameObject& e = GameObject::Create("Scorpion");
    e.tag = "Enemy";
    e.transform().localPosition = Vector3(-10.0f, 0.0f, -10.0f);
    e.AddComponent<Rigidbody>().isKinematic = true;
    auto& agent = e.AddComponent<NavMeshAgent>();
    agent.radius = 0.3f;
    auto& enemy = e.AddComponent<EnemyController>();
    enemy.objectToChase = Ref<GameObject>(player);
    enemy.walkSpeed = 2.0f;
    enemy.runSpeed = 4.0f;
    for (Vector3 w : {Vector3(-10.0f, 0.0f, -4.0f), Vector3(-4.0f, 0.0f, -4.0f)}) {
        GameObject& wp = GameObject::Create("W");
        wp.transform().localPosition = w;
        enemy.waypoints.push_back(Ref<GameObject>(wp));
    }
    player->transform().SetPosition(Vector3(15.0f, 0.5f, 15.0f)); // far away
    // The first waypoint is 6 units away, 3 s at walking speed 2, so after 4 s the enemy is
    // already heading for the second, index 1.
    Seconds(4.0);
    EXPECT_EQ(enemy.currentState, EnemyStates::Patrolling);
    EXPECT_EQ(enemy.currentWaypointIndex(), 1) << "the first waypoint was reached";
    EXPECT_FLOAT_EQ(agent.speed, 2.0f);

    player->transform().SetPosition(Vector3(2.0f, 0.5f, -4.0f));
    Frames(1);
    EXPECT_EQ(enemy.currentState, EnemyStates::Chasing);
    EXPECT_FLOAT_EQ(agent.speed, 4.0f);
    float before = Flat(e.transform().position(), player->transform().position());
    Seconds(0.5);
    // At speed 4, half a second covers at most 2 units; asking for more than 1 leaves room for
    // turning and speeding up.
    EXPECT_LT(Flat(e.transform().position(), player->transform().position()), before - 1.0f);

    player->transform().SetPosition(Vector3(15.0f, 0.5f, 15.0f));
    Frames(1);
    // Four hits add up to 100 damage. The position is taken right after them, so later movement of
    // the dead enemy would show.
    for (int i = 0; i < 4; ++i) enemy.GetDamage(25.0f);
    Vector3 down = e.transform().position();
    Seconds(2.0);
    EXPECT_TRUE(agent.isStopped);
    EXPECT_LT(Vec3::Distance(e.transform().position(), down), 0.05f);
}
