// The scene's enemies against the mouse's own speeds on open ground: a chase catches a walking mouse and
// strikes it, a sprinting mouse gets away untouched, and an unarmed mouse that stands by an enemy dies fast.
#include "level/LevelTestSupport.h"

#include "actors/EnemyController.h"
#include "actors/EnemyKinds.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "support/CaseName.h"

#include <algorithm>

using namespace level_test;

namespace {
class Chase : public LevelRigTest {
protected:
    // A long strip of open floor; the mouse at its south end facing north, the enemy `behind` units south of it.
    EnemyController& Arena(EnemyType type, float behind) {
        Play(0);
        GameObject& floor = GameObject::Create("Floor");
        floor.transform().SetPosition(Vector3(0.0f, -0.5f, 200.0f));
        auto& box = floor.AddComponent<BoxCollider>();
        // Centred at z 200 and y -0.5, the slab spans z -60 to 460 with its top at y 0. That
        // leaves room for 25 s of running north even at 12 units a second, which is 300 units.
        box.size = Vector3(24.0f, 1.0f, 520.0f);
        box.walkable = true;
        NavMeshBuildSettings bake;
        bake.cellSize = 0.25f;
        bake.cellHeight = 0.1f;
        // Baked before the enemy's colliders and the mouse's controller are added, so neither can
        // shape the mesh.
        EXPECT_TRUE(NavMesh::Bake(bake));
        auto& cc = Player().AddComponent<CharacterController>();
        cc.height = 0.7f;
        cc.radius = 0.35f;
        Mouse().controller = Ref<CharacterController>(cc);
        GameObject& cam = GameObject::Create("CamRig");
        Mouse().Cam = Ref<GameObject>(cam);
        Player().transform().SetPosition(Vector3(0.0f, 0.35f, 0.0f));
        Player().transform().SetRotation(QuaternionIdentity());

        GameObject& e = GameObject::Create("Enemy");
        e.tag = "Enemy";
        e.transform().SetPosition(Vector3(0.0f, 0.0f, -behind));
        auto& body = e.AddComponent<BoxCollider>();
        body.center = Vector3(0.0f, 0.4f, 0.0f);
        body.size = Vector3(1.0f, 0.8f, 1.6f);
        // The scorpion's strike volume: in front of it, reaching 2 ahead.
        auto& strike = e.AddComponent<BoxCollider>();
        strike.isTrigger = true;
        strike.center = Vector3(0.0f, 0.4f, 1.3f);
        strike.size = Vector3(1.4f, 0.9f, 1.4f);
        strike.SetEnabled(false);
        auto& rb = e.AddComponent<Rigidbody>();
        // Kinematic and without gravity, so forces do not move the body against the agent that
        // steers it.
        rb.isKinematic = true;
        rb.useGravity = false;
        auto& agent = e.AddComponent<NavMeshAgent>();
        agent.radius = 0.5f;
        agent.height = 0.8f;
        agent.angularSpeed = 360.0f;
        auto& enemy = e.AddComponent<EnemyController>();
        // The lookup is dereferenced unchecked, so `type` must be a kind the table holds.
        EnemyKinds::ApplyTuning(enemy, agent, *EnemyKinds::Find(type));
        enemy.objectToChase = Handler().Player;
        GameObject& wp = GameObject::Create("FarWaypoint");
        // The only waypoint lies south of both, so an enemy that returns to patrolling heads away
        // from the mouse, which runs north.
        wp.transform().SetPosition(Vector3(0.0f, 0.0f, -40.0f));
        enemy.waypoints.push_back(Ref<GameObject>(wp));
        Frames(2);
        return enemy;
    }
    // The stick stays held until the next call: a test sets it once, runs its frames, then
    // releases it with (0, 0). Holding (0, 1) drives the mouse toward growing z.
    static void Hold(float x, float y) {
        Ui().MainPanel->gameObject().GetComponentInChildren<VariableJoystick>()->SetHeld(Vector2(x, y));
    }
    // Measured on the floor plane only, since the mouse's origin sits 0.35 above the enemy's and
    // that height would inflate short distances.
    static float Gap(const EnemyController& e) {
        Vector3 d = Player().transform().position() - e.transform().position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
};

struct KindCase {
    EnemyType type;
    const char* name;
};
class ChaseByKind : public Chase, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ChaseByKind, AWalkingMouseIsCaughtAndStruck) {
    EnemyController& enemy = Arena(GetParam().type, 6.0f);
    ASSERT_FALSE(Mouse().isSprint);
    Hold(0.0f, 1.0f);
    float caughtAt = -1.0f, widest = 0.0f;
    // Runs at most 1500 frames, 25 s at 60 a second, and stops at the first strike, when Health
    // leaves 100.
    for (int frame = 0; frame < 60 * 25 && Mouse().Health == 100; ++frame) {
        Frames(1);
        float t = static_cast<float>(frame) / 60.0f;
        if (caughtAt < 0.0f && Gap(enemy) < EnemyController::AttackRange) caughtAt = t;
        // Tracked only from the catch on, so the opening distance of 6 does not count as a gap the
        // mouse opened.
        if (caughtAt >= 0.0f) widest = std::max(widest, Gap(enemy));
    }
    Hold(0.0f, 0.0f);
    ASSERT_GE(caughtAt, 0.0f) << "the chase never reached striking range";
    EXPECT_LT(caughtAt, 3.0f) << "it closes 6 units on a walking mouse within a few seconds";
    EXPECT_LT(widest, EnemyController::AttackRange + 1.0f) << "once caught, the walking mouse cannot open a gap";
    EXPECT_LT(Mouse().Health, 100) << "walking away, the mouse is struck; its count reached "
                                   << enemy.attackAccumulator();
    // Shows that the mouse was struck on the move and not while stuck at its start. At 8 units a
    // second, the walking pace the tuning test below assumes, 20 units take 2.5 s, less than one
    // strike period.
    EXPECT_GT(Player().transform().position().z, 20.0f) << "the mouse kept walking";
}

TEST_P(ChaseByKind, ASprintingMouseGetsAwayUntouched) {
    EnemyController& enemy = Arena(GetParam().type, 6.0f);
    Mouse().Sprint();
    ASSERT_TRUE(Mouse().isSprint);
    Hold(0.0f, 1.0f);
    float closest = Gap(enemy), lastGap = Gap(enemy);
    // The state is read only between whole seconds, so an enemy that gives up partway through one
    // is noticed at that second's end.
    for (int second = 1; second <= 25 && enemy.currentState != EnemyStates::Patrolling; ++second) {
        for (int f = 0; f < 60; ++f) {
            Frames(1);
            // The closest approach is sampled every frame, because a brief dip into striking range
            // could fall between the once-a-second gap checks.
            closest = std::min(closest, Gap(enemy));
        }
        SCOPED_TRACE(second);
        // The first second only sets the baseline in lastGap; growth is checked from the second
        // one on.
        if (second >= 2) {
            EXPECT_GT(Gap(enemy), lastGap) << "the gap grows every second";
        }
        lastGap = Gap(enemy);
    }
    Hold(0.0f, 0.0f);
    EXPECT_EQ(enemy.currentState, EnemyStates::Patrolling) << "beyond its chase range it gives up";
    EXPECT_GT(closest, EnemyController::AttackRange) << "never within striking range";
    EXPECT_EQ(Mouse().Health, 100);
}

TEST_P(ChaseByKind, AnUnarmedMouseStandingByItDiesWithinHalfAMinute) {
    EnemyController& enemy = Arena(GetParam().type, 3.0f);
    float diedAt = -1.0f;
    // The 40 s cap lies beyond the 30 s limit checked at the end, so a death that comes a little
    // late still has its time reported.
    for (int frame = 0; frame < 60 * 40 && diedAt < 0.0f; ++frame) {
        Frames(1);
        if (Mouse().Health <= 0) diedAt = static_cast<float>(frame) / 60.0f;
    }
    ASSERT_GE(diedAt, 0.0f);
    // Integer division rounded up: a Damage of 15 gives 114 / 15 = 7 strikes, since six would take
    // only 90 of the 100 health.
    int strikes = (100 + enemy.Damage - 1) / enemy.Damage;
    // The first strike comes one full period in, not at time 0, so 7 strikes mean 21 s. Ten
    // strikes would already reach the 30 s limit below.
    EXPECT_NEAR(diedAt, EnemyController::StrikePeriod * static_cast<float>(strikes), 0.5f)
        << "a strike every 3 s, each of them landing";
    EXPECT_LT(diedAt, 30.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChaseByKind,
                         ::testing::Values(KindCase{EnemyType::Scorpion, "Scorpion"}, KindCase{EnemyType::Cat, "Cat"}),
                         hm_test::ByCaseName());

// The scene's values leave room for a fight: the mouse's best pace (one swing in 0.4 s, 25 a hit) cannot kill
// either enemy within the 3 s before its first strike.
TEST(EnemyTuningValues, NoEnemyDiesBeforeItsFirstStrike) {
    for (EnemyType type : {EnemyType::Scorpion, EnemyType::Cat}) {
        const EnemyTuning& t = EnemyKinds::Find(type)->tuning;
        SCOPED_TRACE(static_cast<int>(type));
        // With a period of 3 s, 3 / 0.4 = 7.5 is cut to 7, and the extra one is the swing at time
        // 0. Eight hits of 25 make 200, so an enemy's health must be above that.
        int hitsInFirstPeriod = static_cast<int>(EnemyController::StrikePeriod / 0.4f) + 1;
        EXPECT_GT(t.health, 25.0f * static_cast<float>(hitsInFirstPeriod));
        EXPECT_GT(t.runSpeed, 8.0f) << "faster than a walking mouse";
        EXPECT_LT(t.runSpeed, 12.0f) << "slower than a sprinting one";
    }
}
} // namespace
