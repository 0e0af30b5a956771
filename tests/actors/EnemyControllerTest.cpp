// The enemy's decisions by distance (15 and 2), the strike every 3 s with its short hit volume, hits both ways,
// sounds and triggers by type, and the mends: a dead enemy stops, no waypoints means standing still.
#include "level/ItemsTestSupport.h"

#include "actors/EnemyController.h"
#include "actors/EnemyGetsAttack.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "support/CaseName.h"

using itemtest::ItemsWorld;

namespace {
// Sets one enemy against the rig's mouse in simulated time and checks its decisions, patrol,
// strikes, damage and death. SetUp builds the enemy at the origin at mouse height, so the z given
// to MouseAt is the distance until the enemy moves. A test places the mouse, lets Frames or
// Seconds run so the enemy can decide, then reads its state, health, trigger counts and logged
// sounds. Those counts add up over a whole test, so several tests take a baseline before the step
// they measure.
class Enemies : public ItemsWorld {
protected:
    void SetUp() override {
        ItemsWorld::SetUp();
        enemyObj = &GameObject::Create("Scorpion");
        enemyObj->tag = "Enemy";
        enemyObj->transform().localPosition = Vector3(0.0f, 0.5f, 0.0f);
        enemyObj->AddComponent<Rigidbody>().isKinematic = true;
        anim = &enemyObj->AddComponent<Animator>();
        // The strike volume. It starts switched off, so a timing test that later finds it enabled
        // knows that the controller did it.
        hit = &enemyObj->AddComponent<BoxCollider>();
        hit->isTrigger = true;
        hit->size = Vector3(1.0f, 1.0f, 3.0f);
        hit->SetEnabled(false);
        enemy = &enemyObj->AddComponent<EnemyController>();
        enemy->objectToChase = Ref<GameObject>(player);
        enemy->animatorController = Ref<Animator>(anim);
        enemy->Damage = 20;
    }
    // Places the mouse at distance d along +z from the enemy (no physics move: a direct placement).
    void MouseAt(float d) { player->transform().SetPosition(Vector3(0.0f, 0.5f, d)); }
    // The order of calls is the patrol order: the first waypoint added has index 0.
    GameObject& Waypoint(const std::string& name, Vector3 p) {
        GameObject& w = GameObject::Create(name);
        w.transform().localPosition = p;
        enemy->waypoints.push_back(Ref<GameObject>(w));
        return w;
    }
    // Counts one-shot plays of a clip since the trace began. Records without a clip or action
    // field fall back to an empty string and don't match.
    int Sounds(const std::string& clip) const {
        int n = 0;
        for (auto& r : trace->Of("audio"))
            if (r.fields.value("clip", "") == clip && r.fields.value("action", "") == "oneshot") ++n;
        return n;
    }

    GameObject* enemyObj = nullptr;
    EnemyController* enemy = nullptr;
    Animator* anim = nullptr;
    BoxCollider* hit = nullptr;
};
} // namespace

struct RangeCase {
    float distance;
    EnemyStates state;
    const char* trigger;
};

class EnemyRanges : public Enemies, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(EnemyRanges, TheStateFollowsTheDistanceEveryFrame) {
    const RangeCase& c = GetParam();
    // The waypoint lies off to the side along -x, so patrolling towards it can't bring the enemy
    // nearer to a mouse on +z and tip the 15.01 case into a chase.
    Waypoint("W0", Vector3(-30.0f, 0.5f, 0.0f));
    MouseAt(c.distance);
    Frames(2);
    EXPECT_EQ(enemy->currentState, c.state);
    EXPECT_EQ(anim->lastTrigger(), c.trigger);
}

// Both borders belong to the chase: 15.0 already chases while 15.01 patrols, and 2.0 still chases
// while 1.99 attacks.
INSTANTIATE_TEST_SUITE_P(
    Distances, EnemyRanges,
    ::testing::Values(RangeCase{15.01f, EnemyStates::Patrolling, "Walk"}, RangeCase{15.0f, EnemyStates::Chasing, "Run"},
                      RangeCase{8.0f, EnemyStates::Chasing, "Run"}, RangeCase{2.0f, EnemyStates::Chasing, "Run"},
                      RangeCase{1.99f, EnemyStates::Attack, "Idle"}, RangeCase{0.5f, EnemyStates::Attack, "Idle"}),
    [](const auto& tp) {
        return "Distance" + hm_test::NumberName(tp.param.distance) + "_" + hm_test::CaseName(tp.param.trigger);
    });

// The jumps skip the chase band in both directions. One frame is enough each time, so the state
// depends on the present distance and not on the state before.
TEST_F(Enemies, StatesChangeWithNoHysteresis) {
    MouseAt(20.0f);
    Frames(1);
    EXPECT_EQ(enemy->currentState, EnemyStates::Patrolling);
    MouseAt(1.0f);
    Frames(1);
    EXPECT_EQ(enemy->currentState, EnemyStates::Attack);
    MouseAt(16.0f);
    Frames(1);
    EXPECT_EQ(enemy->currentState, EnemyStates::Patrolling);
}

TEST_F(Enemies, AWaypointAt0_6CountsAsReachedAndThePatrolWraps) {
    // Far beyond 15, so the enemy keeps patrolling and the waypoint index is free to advance.
    MouseAt(40.0f);
    Waypoint("W0", Vector3(0.6f, 0.5f, 0.0f));
    Waypoint("W1", Vector3(10.0f, 0.5f, 0.0f));
    Frames(1);
    EXPECT_EQ(enemy->currentWaypointIndex(), 1) << "0.6 away counts as reached";
    enemyObj->transform().SetPosition(Vector3(10.0f, 0.5f, 0.0f));
    Frames(1);
    EXPECT_EQ(enemy->currentWaypointIndex(), 0) << "after the last waypoint, back to the first";
    // Level with W0 in x and y, so the distance is exactly the z offset of 0.61. Had that counted
    // as reached, the index would have moved on to 1.
    enemyObj->transform().SetPosition(Vector3(0.6f, 0.5f, 0.61f));
    Frames(1);
    EXPECT_EQ(enemy->currentWaypointIndex(), 0) << "0.61 is not reached";
}

TEST_F(Enemies, NoWaypointsMeansStandingStillWithoutFailing) {
    MouseAt(40.0f);
    Frames(30);
    EXPECT_EQ(enemy->currentState, EnemyStates::Patrolling);
    EXPECT_EQ(enemyObj->transform().position(), Vector3(0.0f, 0.5f, 0.0f));
    EXPECT_FALSE(log->Contains("failed"));
}

TEST_F(Enemies, StrikesEvery3sInRangeWithTheHitVolumeLiveFrom0_11To0_22) {
    MouseAt(1.5f);
    Frames(1);
    // The baseline is taken after the first decision, so only strikes from here on are measured.
    int attacks = anim->triggerCount("Attack");
    Seconds(2.9);
    EXPECT_EQ(anim->triggerCount("Attack"), attacks);
    // About 2.9 + 0.15 = 3.05 s in range by now, just past one full interval of 3 s.
    Seconds(0.15);
    EXPECT_EQ(anim->triggerCount("Attack"), attacks + 1);
    EXPECT_EQ(Sounds("ScorpionAttack"), 1);
    // The strike began within the last 0.15 s: the volume switches on at 0.11 and off at 0.22.
    bool sawOn = false;
    // Steps frame by frame because the volume is live for only 0.11 s. Stopping at the first live
    // frame means the 0.15 s that follow outlast the window.
    for (int i = 0; i < 20 && !sawOn; ++i) {
        Frames(1);
        sawOn = hit->enabled();
    }
    EXPECT_TRUE(sawOn);
    Seconds(0.15);
    EXPECT_FALSE(hit->enabled());
    // Brings the time in range to a little over 6 s: the second strike falls due at 6, the third
    // not before 9.
    Seconds(3.0);
    EXPECT_EQ(anim->triggerCount("Attack"), attacks + 2);
}

TEST_F(Enemies, TimeInRangeAddsUpAcrossVisits) {
    MouseAt(1.5f);
    Frames(1);
    Seconds(2.0);
    MouseAt(10.0f);
    Seconds(1.0);
    EXPECT_NEAR(enemy->attackAccumulator(), 2.0f, 0.05f) << "not reset on leaving";
    MouseAt(1.5f);
    int attacks = anim->triggerCount("Attack");
    // 2.0 s from the first visit plus 0.9 makes 2.9, still short of 3. The next 0.2 s carry it
    // over.
    Seconds(0.9);
    EXPECT_EQ(anim->triggerCount("Attack"), attacks);
    Seconds(0.2);
    EXPECT_EQ(anim->triggerCount("Attack"), attacks + 1) << "the strike comes 1 s after the return";
}

TEST_F(Enemies, AStrikeTakesDamageOnlyWhenTheMouseEntersTheLiveVolume) {
    MouseAt(1.0f);
    Frames(1);
    // Covers the strike at 3 s and its whole live window up to 3.22, but not a second strike: 100
    // - 20 = 80.
    Seconds(3.4);
    EXPECT_EQ(mouse->Health, 80) << "the scene's Damage, once per strike";
    EXPECT_EQ(anim->triggerCount("Idle") > 0, true);
    MouseAt(1.95f); // still in range, but clear of the 3-long box (it reaches 1.5 along z)
    // Time in range passes 6 s, so a second strike runs its full window here and misses.
    Seconds(3.0);
    EXPECT_EQ(mouse->Health, 80);
}

TEST_F(Enemies, WhileChasingTheRepeatingCallFiresWalkOncePerDecision) {
    MouseAt(8.0f);
    Frames(1);
    int walks = anim->triggerCount("Walk");
    int runs = anim->triggerCount("Run");
    Seconds(2.0);
    // Two seconds at 60 frames a second are about 120 frames; 110 leaves some slack. It also shows
    // that the enemy stayed in the chase throughout.
    EXPECT_GE(anim->triggerCount("Run") - runs, 110) << "every frame";
    int w = anim->triggerCount("Walk") - walks;
    EXPECT_GE(w, 1);
    EXPECT_LE(w, 3);
}

TEST_F(Enemies, OutsideTheChaseTheRepeatingCallFreezesTheBody) {
    MouseAt(30.0f);
    Frames(1);
    auto* body = enemyObj->GetComponent<Rigidbody>();
    // The first frame has already decided to patrol, yet the body is still free: the freeze comes
    // from the delayed call, not from the decision made in each frame.
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
    Seconds(0.6);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
}

// One enemy type with its hurt and death clips, and whether its death fires the "Dead" trigger.
// The cat's doesn't.
struct DeathCase {
    EnemyType type;
    const char* hurt;
    const char* death;
    bool dead;
};

class EnemyDeath : public Enemies, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(EnemyDeath, FourHitsOf25KillWithTheSoundsOfItsType) {
    const DeathCase& c = GetParam();
    enemy->enemyType = c.type;
    Frames(1);
    for (int i = 0; i < 3; ++i) enemy->GetDamage(25.0f);
    EXPECT_FLOAT_EQ(enemy->Health, 25.0f);
    EXPECT_EQ(Sounds(c.death), 0);
    enemy->GetDamage(25.0f);
    EXPECT_FLOAT_EQ(enemy->Health, 0.0f);
    // The killing hit still plays the hurt sound and fires "GetDamage", so both count four, not
    // three.
    EXPECT_EQ(Sounds(c.hurt), 4);
    EXPECT_EQ(Sounds(c.death), 1);
    EXPECT_EQ(anim->triggerCount("GetDamage"), 4);
    EXPECT_EQ(anim->triggerCount("Dead"), c.dead ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Types, EnemyDeath,
                         ::testing::Values(DeathCase{EnemyType::Scorpion, "ScorpionGetAttack", "ScorpionDeath", true},
                                           DeathCase{EnemyType::Cat, "CatGetAttack", "CatDeath", false}),
                         [](const auto& tp) { return hm_test::CaseName(tp.param.death); });

TEST_F(Enemies, ADeadEnemyStopsChasingStrikingAndTakingHits) {
    MouseAt(1.5f);
    Frames(1);
    Seconds(2.95); // a strike is about to start
    // Now just past 3 s: the strike has begun, but its volume isn't due until 0.11 s later. The
    // enemy therefore dies with the switch-on still pending.
    Seconds(0.06);
    for (int i = 0; i < 4; ++i) enemy->GetDamage(25.0f);
    int hurt = Sounds("ScorpionGetAttack");
    int attacks = anim->triggerCount("Attack");
    EXPECT_FALSE(enemy->IsInvoking()) << "its repeating and pending calls are cancelled";
    // Long enough for two more strikes, had the timer gone on. The mouse's full health also shows
    // that the pending volume never went live.
    Seconds(7.0);
    EXPECT_EQ(anim->triggerCount("Attack"), attacks);
    EXPECT_FALSE(hit->enabled());
    EXPECT_EQ(mouse->Health, 100);
    enemy->GetDamage(25.0f);
    EXPECT_EQ(Sounds("ScorpionGetAttack"), hurt) << "no more damage taken";
    EXPECT_FLOAT_EQ(enemy->Health, 0.0f);
}

TEST_F(Enemies, TheMousesHitVolumeTakes25FromAnEnemyItEnters) {
    GameObject& attack = GameObject::Create("AttackTrigger", player);
    attack.transform().localPosition = Vector3(0.0f, 0.0f, 0.6f);
    auto& box = attack.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vector3(0.6f);
    attack.AddComponent<EnemyGetsAttack>();
    attack.SetActive(false);
    mouse->AttackTrigger = Ref<GameObject>(attack);
    auto& body = enemyObj->AddComponent<BoxCollider>(); // the enemy's own body volume
    body.size = Vector3(0.8f);
    // With the mouse facing +z, its volume spans z -0.7 to -0.1 and meets the body, which starts
    // at -0.4. The enemy's strike volume stays off, as the test ends well before 3 s in range.
    player->transform().SetPosition(Vector3(0.0f, 0.5f, -1.0f));
    Frames(2);
    mouse->Attack();
    // Outlasts the swing's live window, so the volume is off again before the next attack and can
    // enter anew.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(enemy->Health, 75.0f);
    mouse->Attack();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(enemy->Health, 50.0f);
}

// The mouse's volume meets the enemy's body and, mid-strike, its live strike volume too: two volumes of one
// enemy, one swing, one hit. The next swing is a new one and hits again.
TEST_F(Enemies, OneSwingHitsAnEnemyOnceWhateverItsVolumesOverlap) {
    GameObject& attack = GameObject::Create("AttackTrigger", player);
    attack.transform().localPosition = Vector3(0.0f, 0.0f, 0.6f);
    auto& box = attack.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // Larger than in the test above: centred at z -0.4 it spans -0.9 to 0.1, so it overlaps the
    // body and the strike volume, which reaches to -1.5.
    box.size = Vector3(1.0f);
    attack.AddComponent<EnemyGetsAttack>();
    attack.SetActive(false);
    mouse->AttackTrigger = Ref<GameObject>(attack);
    auto& body = enemyObj->AddComponent<BoxCollider>();
    body.size = Vector3(0.8f);
    hit->SetEnabled(true); // its strike volume is live and reaches the mouse's volume as well
    player->transform().SetPosition(Vector3(0.0f, 0.5f, -1.0f));
    Frames(2);
    for (int swing = 1; swing <= 2; ++swing) {
        SCOPED_TRACE(swing);
        mouse->Attack();
        Seconds(0.5);
        // 75 after the first swing and 50 after the second. A hit for each volume would already
        // give 50 after the first.
        EXPECT_FLOAT_EQ(enemy->Health, 100.0f - 25.0f * static_cast<float>(swing));
        EXPECT_EQ(Sounds("ScorpionGetAttack"), swing);
    }
}
