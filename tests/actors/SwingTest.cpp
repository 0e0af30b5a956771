// The mouse's swing against the scene's own enemies: it lands whichever way the mouse faced (the swing turns
// to a near enemy unless the stick is held), its volume stays live from 0.14 to 0.24 s, and it hits once.
#include "level/LevelTestSupport.h"

#include "actors/EnemyController.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "support/CaseName.h"

#include <cmath>

using namespace level_test;

namespace {
constexpr float kGap = 1.2f;               // enemy centre to mouse centre
const Vector3 kArena(14.0f, 0.0f, -18.0f); // open front lawn

struct Foe {
    const char* name;
    int level;
};
void PrintTo(const Foe& f, std::ostream* os) {
    *os << f.name;
}

class Swing : public LevelRigTest {
protected:
    void SetUp() override {
        LevelRigTest::SetUp();
        UseAuthoredGamePlay();
    }
    // The level's enemy, moved out onto open ground, sturdy enough to count every hit; the mouse too.
    EnemyController& Bring(const Foe& foe) {
        Play(foe.level);
        for (int i = 0; i < 60 * 12 && !Player().activeSelf(); ++i) Frames(1);
        EXPECT_TRUE(Player().activeSelf());
        GameObject* e = foe.level == 9 ? Handler().Cat.get() : Find("Scorpion");
        EXPECT_NE(e, nullptr);
        e->SetActive(true);
        auto& enemy = *e->GetComponent<EnemyController>();
        enemy.Health = 10000.0f;
        Mouse().Health = 10000;
        if (auto* agent = e->GetComponent<NavMeshAgent>()) agent->Warp(kArena);
        e->transform().SetPosition(kArena);
        Frames(2);
        return enemy;
    }
    // The mouse `kGap` from the enemy on the bearing `bearing` (mouse to enemy), turned `away` degrees from it.
    static void PlaceBy(const EnemyController& enemy, float bearing, float away) {
        float r = bearing / 57.29578f;
        Vector3 e = enemy.transform().position();
        Player().transform().SetPosition(Vector3(e.x - kGap * std::sin(r), 0.44f, e.z - kGap * std::cos(r)));
        Player().transform().SetRotation(QuaternionEuler(0.0f, bearing + away, 0.0f));
    }
    static float Yaw() { return Player().transform().eulerAngles().y; }
    static float BearingTo(const EnemyController& enemy) {
        Vector3 d = enemy.transform().position() - Player().transform().position();
        return std::atan2(d.x, d.z) * 57.29578f;
    }
    static void Hold(float x, float y) { VariableJoystick::SetHeldAll(Vector2(x, y)); }
};

struct LandCase {
    Foe foe;
    float away;
    const char* name;
};
void PrintTo(const LandCase& c, std::ostream* os) {
    *os << c.name;
}
class SwingLands : public Swing, public ::testing::WithParamInterface<LandCase> {};

// Ten swings, each from a fresh bearing round the enemy, the stick let go: at least eight land.
TEST_P(SwingLands, FromAnyFacingWithTheStickReleased) {
    const LandCase& c = GetParam();
    EnemyController& enemy = Bring(c.foe);
    Hold(0.0f, 0.0f);
    int landed = 0;
    for (int swing = 0; swing < 10; ++swing) {
        PlaceBy(enemy, 36.0f * static_cast<float>(swing), c.away);
        Frames(1);
        float before = enemy.Health;
        Mouse().Attack();
        Seconds(0.42);
        if (enemy.Health < before) ++landed;
        EXPECT_GE(enemy.Health, before - 25.0f) << "swing " << swing << " hit more than once";
    }
    EXPECT_GE(landed, 8) << c.foe.name << " with the mouse turned " << c.away << " degrees away";
}

INSTANTIATE_TEST_SUITE_P(Facings, SwingLands,
                         ::testing::Values(LandCase{{"Scorpion", 4}, 0.0f, "ScorpionAhead"},
                                           LandCase{{"Scorpion", 4}, 90.0f, "ScorpionAtTheSide"},
                                           LandCase{{"Scorpion", 4}, 180.0f, "ScorpionBehind"},
                                           LandCase{{"Cat", 9}, 0.0f, "CatAhead"},
                                           LandCase{{"Cat", 9}, 90.0f, "CatAtTheSide"},
                                           LandCase{{"Cat", 9}, 180.0f, "CatBehind"}),
                         hm_test::ByCaseName());

class SwingByFoe : public Swing, public ::testing::WithParamInterface<Foe> {};

// The turn is over before the volume comes on, and the volume keeps its 0.14 to 0.24 s window.
TEST_P(SwingByFoe, TurnsToTheEnemyBeforeTheVolumeGoesLive) {
    EnemyController& enemy = Bring(GetParam());
    Hold(0.0f, 0.0f);
    PlaceBy(enemy, 30.0f, 150.0f);
    Frames(1);
    GameObject& volume = *Mouse().AttackTrigger;
    double start = Time::time();
    Mouse().Attack();
    std::vector<double> onTimes;
    float offAtOn = 999.0f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (!volume.activeSelf()) continue;
        if (onTimes.empty()) offAtOn = std::fabs(Mathf::DeltaAngle(Yaw(), BearingTo(enemy)));
        onTimes.push_back(Time::time() - start);
    }
    ASSERT_FALSE(onTimes.empty());
    EXPECT_NEAR(onTimes.front(), 0.14, 1.0 / 60.0 + 1e-6);
    EXPECT_NEAR(onTimes.back(), 0.24, 1.0 / 60.0 + 1e-6);
    EXPECT_LT(offAtOn, 3.0f) << "facing the enemy when the volume comes on";
}

// A held stick is the player's heading: the swing does not turn the mouse, and an enemy behind is not hit.
TEST_P(SwingByFoe, AHeldStickKeepsThePlayersHeading) {
    EnemyController& enemy = Bring(GetParam());
    PlaceBy(enemy, 0.0f, 180.0f);
    // A still camera facing north: the stick held down points the mouse south, straight away from the enemy.
    GameObject& still = GameObject::Create("StillCamera");
    Mouse().Cam = Ref<GameObject>(still);
    Hold(0.0f, -1.0f);
    Frames(1);
    float before = enemy.Health;
    Mouse().Attack();
    float widest = 0.0f;
    for (int i = 0; i < 24; ++i) {
        Frames(1);
        EXPECT_EQ(Mouse().swingTurnTarget(), nullptr);
        widest = std::max(widest, std::fabs(Mathf::DeltaAngle(Yaw(), 180.0f)));
    }
    Hold(0.0f, 0.0f);
    EXPECT_LT(widest, 5.0f) << "the mouse keeps the stick's heading";
    EXPECT_EQ(enemy.Health, before) << "nothing reaches behind the mouse";
}

// The enemy inside both of the mouse's boxes, its own strike volume live, and the mouse stepping out and back
// in while the volume is on: still one hit a swing, and the next swing hits again.
TEST_P(SwingByFoe, OneSwingHitsOnceHoweverManyVolumesMeet) {
    EnemyController& enemy = Bring(GetParam());
    Hold(0.0f, 0.0f);
    for (auto* box : enemy.gameObject().GetComponents<BoxCollider>())
        if (box->isTrigger) box->SetEnabled(true);
    for (int swing = 1; swing <= 2; ++swing) {
        SCOPED_TRACE(swing);
        PlaceBy(enemy, 0.0f, 0.0f);
        Frames(1);
        float before = enemy.Health;
        Mouse().Attack();
        for (int i = 0; i < 24; ++i) {
            // Out of reach and back every other frame: the pairs end and begin again inside the window.
            if (i % 2) {
                PlaceBy(enemy, 0.0f, 0.0f);
            } else {
                Vector3 p = Player().transform().position();
                Player().transform().SetPosition(p - Vector3(0.0f, 0.0f, 6.0f));
            }
            Frames(1);
        }
        EXPECT_FLOAT_EQ(enemy.Health, before - 25.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Foes, SwingByFoe, ::testing::Values(Foe{"Scorpion", 4}, Foe{"Cat", 9}), hm_test::ByCaseName());
} // namespace
