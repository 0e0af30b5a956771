// Enemy kinds come from one table: a kind the level records name but the table lacks is an error at scene build
// and no enemy, a kind added to the table is built and shown as itself, and no unknown kind passes for a scorpion.
#include "level/LevelTestSupport.h"

#include "actors/EnemyController.h"
#include "actors/EnemyKinds.h"
#include "level/FightHud.h"
#include "level/Level4Handler.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "state/GameTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace level_test;

namespace {
// The number must differ from the type of every kind in the table, because Add refuses a type that
// is taken.
constexpr EnemyType kWaspType = static_cast<EnemyType>(7);

// A kind of the test's own: small, quick, weak, with the mouse's clips for its sounds.
EnemyKind Wasp() {
    EnemyKind k;
    k.type = kWaspType;
    k.name = "Wasp";
    k.hudLabel = "WASP";
    // In order: walk speed, run speed, acceleration, damage and health, as the checks on the built
    // wasp read them back.
    k.tuning = {1.5f, 9.0f, 4.0f, 7, 130.0f};
    k.agent = {0.3f, 0.5f, 720.0f};
    // The second clip is the hurt sound. Borrowing the mouse's clips lets a test tell the wasp's
    // sounds from a scorpion's by clip name.
    k.sounds = {&AudioClipsSource::MouseAttack, &AudioClipsSource::MouseGetAttack, &AudioClipsSource::MouseDeath};
    k.animations = {"Walk", "Run", "Idle", "Attack", "GetDamage"};
    k.body = [](GameObject& wasp, const EnemyPlace& place) {
        wasp.transform().SetPosition(Vector3(place.at.x, 0.0f, place.at.z));
        auto& strike = wasp.AddComponent<BoxCollider>();
        strike.isTrigger = true;
        strike.size = Vector3(1.0f);
        strike.SetEnabled(false);
        wasp.AddComponent<Rigidbody>().isKinematic = true;
        // The returned points become the patrol waypoints, one unit to either side in x: a place
        // at (5, 0, 3) gives (4, 0, 3) and (6, 0, 3).
        return std::vector<Vector3>{place.at + Vector3(-1.0f, 0.0f, 0.0f), place.at + Vector3(1.0f, 0.0f, 0.0f)};
    };
    return k;
}

// The authored gameplay scene over the shipped level records, with level 4's scorpion renamed "Wasp".
class EnemyKindData : public LevelRigTest {
protected:
    void SetUp() override {
        LevelRigTest::SetUp();
        UseAuthoredGamePlay();
        std::ifstream in(std::filesystem::path(HM_TEST_SOURCE_DIR) / "assets" / "levels" / "levels.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string records = text.str();
        const std::string scorpion = R"("kind": "Scorpion")";
        // An exact text match, spacing included, and only the first hit is replaced. The check
        // below stops the setup if the records are ever written differently, as the tests would
        // otherwise run on unchanged data.
        size_t at = records.find(scorpion);
        ASSERT_NE(at, std::string::npos);
        records.replace(at, scorpion.size(), R"("kind": "Wasp")");
        dir_ = gametest::MakeTempDir("enemy-kinds");
        std::filesystem::create_directories(dir_ / "levels");
        // The temporary stream closes at the end of this statement, so the records are fully
        // written before the asset path points at them.
        std::ofstream(dir_ / "levels" / "levels.json") << records;
        oldAssets_ = Application::assetPath();
        Application::SetAssetPath(dir_.string());
    }
    void TearDown() override {
        // The table outlives a test, so a wasp left in it would make the next Add(Wasp()) in this
        // process fail.
        EnemyKinds::Remove("Wasp");
        Application::SetAssetPath(oldAssets_);
        std::error_code ec;
        // With the error code passed in, a failed clean-up is ignored and does not throw out of
        // TearDown.
        std::filesystem::remove_all(dir_, ec);
        LevelRigTest::TearDown();
    }
    // Gives nullptr both when level 4 has no such handler and when the handler was given no enemy.
    static GameObject* LevelFourEnemy() {
        auto* four = Handler().levels[4].LevelHandler->GetComponent<::Level4Handler>();
        return four ? four->Enemy.get() : nullptr;
    }
    // Where the mouse stands once play has started, with the enemy brought beside it so the HUD shows it.
    static void FaceTheMouse(GameObject& enemy) {
        Seconds(6.5);
        // A failure here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(Player().activeSelf());
        enemy.transform().SetPosition(Player().transform().position() + Vector3(0.0f, 0.0f, 4.0f));
        Frames(2);
    }
    static std::string HudLabel() { return Ui().GetComponent<FightHud>()->EnemyHealthText->text; }

    std::filesystem::path dir_;
    std::string oldAssets_;
};

TEST_F(EnemyKindData, AKindTheTableLacksIsAnErrorAtSceneBuildAndNoEnemyIsBuilt) {
    // Capturing starts before Play, since the error is written while the scene is being built.
    LogCapture log;
    Play(4);
    int named = 0;
    for (const auto& line : log.lines())
        if (line.level == LogLevel::Error && line.text.find("'Wasp'") != std::string::npos) ++named;
    EXPECT_EQ(named, 1) << "one error line naming the kind";
    EXPECT_EQ(LevelFourEnemy(), nullptr);
    for (auto* e : FindObjectsOfType<EnemyController>(true))
        EXPECT_EQ(e->enemyType, EnemyType::Cat) << e->gameObject().name << ": only the house's cat is built";
    // Neither the old name nor the new one may exist: a missing kind must not fall back to the
    // scorpion it replaced in the records.
    EXPECT_EQ(Find("Scorpion"), nullptr);
    EXPECT_EQ(Find("Wasp"), nullptr);
}

TEST_F(EnemyKindData, AKindAddedToTheTableIsBuiltAndShownAsItself) {
    // Must come before Play, because the scene build looks the kind up in the table.
    ASSERT_TRUE(EnemyKinds::Add(Wasp()));
    gametest::TraceLog trace;
    LogCapture log;
    Play(4);
    for (const auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    GameObject* wasp = LevelFourEnemy();
    ASSERT_NE(wasp, nullptr);
    EXPECT_EQ(wasp->name, "Wasp");
    EXPECT_EQ(wasp->tag, "Enemy");
    auto* enemy = wasp->GetComponent<EnemyController>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->enemyType, kWaspType);
    EXPECT_FLOAT_EQ(enemy->Health, 130.0f);
    EXPECT_EQ(enemy->Damage, 7);
    EXPECT_FLOAT_EQ(enemy->walkSpeed, 1.5f);
    EXPECT_FLOAT_EQ(enemy->runSpeed, 9.0f);
    ASSERT_NE(enemy->navAgent(), nullptr);
    EXPECT_FLOAT_EQ(enemy->navAgent()->radius, 0.3f);
    EXPECT_FLOAT_EQ(enemy->navAgent()->acceleration, 4.0f);
    ASSERT_EQ(enemy->waypoints.size(), 2u);
    // Waypoints are numbered from 0 after the kind's name, so the second of the two is
    // WaspWaypoint1.
    EXPECT_EQ(enemy->waypoints[1]->name, "WaspWaypoint1");
    EXPECT_EQ(Snapshot::Take()["Enemy"]["type"], "Wasp");

    FaceTheMouse(*wasp);
    EXPECT_EQ(HudLabel(), "WASP  130 / 130");
    // 130 - 25 leaves 105, while the label's second number stays at the full 130.
    enemy->GetDamage(25.0f);
    Frames(1);
    EXPECT_EQ(HudLabel(), "WASP  105 / 130");
    int own = 0, scorpions = 0;
    for (const auto& r : trace.Of("audio")) {
        // A record without a clip reads as an empty string and adds to neither count.
        std::string clip = r.fields.value("clip", "");
        own += clip == "MouseGetAttack";
        // rfind with position 0 can match only at the start, so this counts clips whose names
        // begin with Scorpion.
        scorpions += clip.rfind("Scorpion", 0) == 0;
    }
    EXPECT_EQ(own, 1) << "its own hurt sound";
    EXPECT_EQ(scorpions, 0);
}

// A controller whose type no record holds (one made by hand) reads as no kind at all, never as a scorpion.
TEST_F(EnemyKindData, AControllerOfAnUnknownTypeIsNeverTakenForAScorpion) {
    gametest::TraceLog trace;
    Play(1);
    GameObject& odd = GameObject::Create("Odd");
    auto& anim = odd.AddComponent<Animator>();
    auto& enemy = odd.AddComponent<EnemyController>();
    // This test never adds the wasp to the table, so the type has no record behind it.
    enemy.enemyType = kWaspType;
    enemy.objectToChase = Handler().Player;
    enemy.animatorController = Ref<Animator>(anim);
    // Set before the controller runs its first frame; the label below then shows 50 as the full
    // health too.
    enemy.Health = 50.0f;
    FaceTheMouse(odd);
    EXPECT_EQ(HudLabel(), "ENEMY  50 / 50");
    EXPECT_EQ(Snapshot::Take()["Enemy"]["type"], "unknown");
    enemy.GetDamage(25.0f);
    // The second hit brings 50 down to 0. Death must still register with no record to name an
    // animation, so the Dead trigger stays unfired.
    enemy.GetDamage(25.0f);
    EXPECT_TRUE(enemy.dead());
    EXPECT_EQ(anim.triggerCount("Dead"), 0);
    for (const auto& r : trace.Of("audio"))
        EXPECT_NE(r.fields.value("clip", "").rfind("Scorpion", 0), 0u) << r.fields.dump();
}

TEST(EnemyKindTable, AnAddedKindCannotTakeAKindsNameOrTypeAndRemovingLeavesTheGamesOwn) {
    // Each copy clashes in one field only, this one in its name and the next in its type, so each
    // refusal has a single cause.
    EnemyKind sameName = Wasp();
    sameName.name = "Scorpion";
    EXPECT_FALSE(EnemyKinds::Add(sameName));
    EnemyKind sameType = Wasp();
    sameType.type = EnemyType::Cat;
    EXPECT_FALSE(EnemyKinds::Add(sameType));
    // The refused kinds must not have overwritten the records they clashed with.
    EXPECT_EQ(EnemyKinds::Find(EnemyType::Cat)->name, "Cat");
    EXPECT_EQ(EnemyKinds::Find("Scorpion")->type, EnemyType::Scorpion);

    ASSERT_TRUE(EnemyKinds::Add(Wasp()));
    EXPECT_FALSE(EnemyKinds::Add(Wasp())) << "once only";
    // Comparing pointers shows that lookup by type and by name reach the same record, not two
    // equal copies.
    EXPECT_EQ(EnemyKinds::Find(kWaspType), EnemyKinds::Find("Wasp"));
    // There is no fixture here to clean up, so the test takes its own wasp out again.
    EnemyKinds::Remove("Wasp");
    EnemyKinds::Remove("Scorpion");
    EXPECT_EQ(EnemyKinds::Find("Wasp"), nullptr);
    EXPECT_NE(EnemyKinds::Find("Scorpion"), nullptr) << "the game's own kinds stay";
}
} // namespace
