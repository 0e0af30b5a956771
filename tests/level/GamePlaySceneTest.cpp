// The authored gameplay scene: every level brings up, the named objects scripts rely on exist, the records
// are read from the asset file, and the doors carry the mouse through.
#include "LevelTestSupport.h"

#include "actors/EnemyController.h"
#include "level/ChangeLocation.h"
#include "level/LevelCatalog.h"
#include "level/ThirdPersonCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "scenes/GamePlayScene.h"
#include "support/LevelFiles.h"

using namespace level_test;

namespace {
// Every scene test starts from this fixture: the rig comes up, the authored scene is chosen, and
// the test picks a level with Play and moves time on with Seconds or Frames. Results are then read
// from the live objects through Player(), Handler(), Ui() and Find. The LevelRecords tests do
// without it, since they go through LevelCatalog alone and need no scene.
class GamePlaySceneTest : public LevelRigTest {
protected:
    void SetUp() override {
        // The framework calls just the most derived SetUp, so the rig's own must be called here,
        // and before the scene is chosen on it.
        LevelRigTest::SetUp();
        UseAuthoredGamePlay();
    }
};

TEST(LevelRecords, TheAssetFileHoldsTheTenLevelsAsPlayableRecords) {
    std::string problem;
    auto records = LevelCatalog::Load(LevelCatalog::DefaultPath(), &problem);
    EXPECT_EQ(problem, "");
    // Fewer than ten records must stop the test here, because records[0] to records[9] are indexed
    // below. More than ten are allowed, and the loop checks those too.
    ASSERT_GE(records.size(), 10u);
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        // The handler is a plain string that is turned into a component by name at run time, so
        // the compiler cannot catch a misspelling; this check does.
        EXPECT_TRUE(ComponentTypes::Has(r.handler)) << i << ": '" << r.handler << "'";
        EXPECT_FALSE(r.ObjectiveText.empty()) << i;
        EXPECT_FALSE(r.InfoText.empty()) << i;
        // Long enough for a person to read the objective and walk the level (the autopilot needs about a third).
        EXPECT_GE(r.LevelTime, 45.0f) << i;
        EXPECT_LE(r.LevelTime, 180.0f) << i;
        EXPECT_LT(r.spawnPosition.y, 1.0f) << i;
        // Spawn points are outside the house walls.
        bool inside = r.spawnPosition.x > -18.0f && r.spawnPosition.x < 18.0f && r.spawnPosition.z > 0.0f &&
                      r.spawnPosition.z < 24.0f;
        // The house is taken as the rectangle x -18 to 18, z 0 to 24, edges excluded. A spawn at
        // (0, -9) passes because its z is negative; one at (0, 12) fails.
        EXPECT_FALSE(inside) << i;
        // The opening cut-scene is optional. Where there is one, it needs a key before back() may
        // be called, and back() is the latest key only because the parser sorts by time. A last
        // key beyond the duration would not be reached.
        if (r.startCut) {
            EXPECT_GT(r.startCut->duration, 0.0f);
            ASSERT_FALSE(r.startCut->keyframes.empty());
            EXPECT_LE(r.startCut->keyframes.back().time, r.startCut->duration);
        }
    }
    EXPECT_TRUE(records[0].startCut.has_value()) << "the tutorial opens over its route, under its objective";
    EXPECT_TRUE(records[9].CatEnable);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(records[i].CatEnable) << i;
    // The ten levels' scripts, the cave door from level 4 on, the tutorial's home open from the start, level 7's
    // match box burnt at home and the last level's fiercer cat, as the records say them.
    for (int i = 0; i < 10; ++i) {
        // Script names follow the position in the file, so record 7 has to name Level7Handler.
        // Reordering levels in the asset file breaks this.
        EXPECT_EQ(records[i].handler, "Level" + std::to_string(i) + "Handler");
        EXPECT_EQ(records[i].caveDoor, i > 3) << i;
        EXPECT_EQ(records[i].catDamage, i == 9 ? 10 : 0) << i;
        // Both flags are compared for every item, so an item of any other kind, or one of these
        // kinds in another level, must have them false.
        for (const auto& item : records[i].items) {
            EXPECT_EQ(item.open, i == 0 && item.kind == "Home") << i << " " << item.kind;
            EXPECT_EQ(item.burn, i == 7 && item.kind == "MatchBox") << i << " " << item.kind;
        }
    }
}

// Parse reports trouble through its return value and the problem string. Each case pairs a damaged
// text with a fragment the message must contain, so the wording around the fragment can change
// freely.
TEST(LevelRecords, DamagedDataGivesDefaultsAndSaysWhy) {
    struct Case {
        const char* text;
        const char* problem;
        size_t records; // one per element of the list, none without one
    };
    for (const Case& c :
         {Case{"", "not valid JSON", 0}, Case{"[1,2]", "no \"levels\" array", 0},
          Case{R"({"levels": []})", "no levels", 0},
          Case{R"({"levels": [{"time": 100, "spawn": {"position": [1, "x", 3]}}]})", "bad spawn", 1},
          Case{R"({"levels": [{"endCut": {"duration": 3, "around": "cat"}}]})", "\"around\" is not \"mouse\"", 1},
          Case{R"({"levels": [{"handler": 3}, {"handler": "Level1Handler"}]})", "level 0: handler is not a type name",
               2},
          Case{R"({"levels": [{}, {"catDamage": -1}, {}]})", "level 1: catDamage is not a whole number", 3},
          Case{R"({"levels": [{"catDamage": 2.5}]})", "catDamage is not a whole number", 1}}) {
        SCOPED_TRACE(c.problem);
        std::string problem;
        auto records = LevelCatalog::Parse(c.text, &problem);
        // A damaged element still yields a record, which keeps list positions equal to level
        // numbers: three elements with a bad middle one give three records, and the message names
        // level 1.
        EXPECT_EQ(records.size(), c.records) << c.text;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // The bad values -1 and 2.5 must be rejected outright: 2.5 may not be cut down to 2, and
        // the field stays 0.
        for (const auto& r : records) EXPECT_EQ(r.catDamage, 0) << c.text;
    }
    std::string problem;
    // Numbers a float cannot hold would read as infinity: the default stays and the problem is named.
    struct Huge {
        const char* text;
        const char* problem;
    };
    for (const Huge& c :
         {Huge{R"({"levels": [{"time": 1e39}]})", "time out of range"},
          Huge{R"({"levels": [{"spawn": {"position": [0, -1e39, 0]}}]})", "bad spawn position"},
          Huge{R"({"levels": [{"spawn": {"yaw": 1e300}}]})", "spawn yaw out of range"},
          Huge{R"({"levels": [{"startCut": {"duration": 1e39}}]})", "without a positive duration"},
          Huge{R"({"levels": [{"endCut": {"duration": 2, "keys": [{"t": 1e39, "pos": [0, 0, 0]}]}}]})",
               "key without time"},
          Huge{R"({"levels": [{"items": [{"kind": "Apple", "pos": [1e39, 0, 0]}]}]})", "item without kind"}}) {
        SCOPED_TRACE(c.text);
        auto records = LevelCatalog::Parse(c.text, &problem);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // Each text holds one level, and a damaged one still gives a record, so index 0 exists.
        // All the fields are compared in every case, those the text leaves out included.
        const LevelRecordData& r = records[0];
        EXPECT_EQ(r.LevelTime, LevelRecordData{}.LevelTime);
        EXPECT_EQ(r.spawnPosition, Vector3(0.0f));
        EXPECT_EQ(r.spawnYaw, 0.0f);
        EXPECT_FALSE(r.startCut.has_value());
        // Whether or not the end cut is kept, the key with the unusable time must not be in it.
        if (r.endCut) {
            EXPECT_TRUE(r.endCut->keyframes.empty());
        }
        EXPECT_TRUE(r.items.empty());
    }
    // The sound counterpart to the damaged texts. Its keys are written with t 2 before t 0, so
    // finding 0 in front proves that they were sorted.
    auto one = LevelCatalog::Parse(R"({"levels": [{"time": 100, "objective": "Go", "cat": true,
        "startCut": {"duration": 2, "keys": [{"t": 2, "pos": [0, 1, 2]}, {"t": 0, "pos": [3, 4, 5]}]}}]})",
                                   &problem);
    EXPECT_FLOAT_EQ(one[0].LevelTime, 100.0f);
    EXPECT_TRUE(one[0].CatEnable);
    ASSERT_TRUE(one[0].startCut.has_value());
    EXPECT_FLOAT_EQ(one[0].startCut->keyframes[0].time, 0.0f) << "keys sorted by time";
    EXPECT_TRUE(LevelCatalog::Load("no-such-dir/levels.json", &problem).empty()) << "no file, no levels";
    EXPECT_NE(problem.find("cannot read"), std::string::npos);
}

// The parameter is the level number, which serves both for Play and as the index into the records.
class EveryLevel : public GamePlaySceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, BringsUpWithoutErrors) {
    int level = GetParam();
    // Capturing starts before Play so that errors logged while the scene is being built are caught
    // as well.
    LogCapture log;
    Play(level);
    Seconds(7.0); // past every opening cut-scene
    for (auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_TRUE(Player().activeSelf());
    EXPECT_TRUE(Handler().PlayerCam->activeSelf());
    // Expectations come from the asset file, so changing a level's data needs no change here. The
    // record is copied because the list returned by Load is gone at the end of this statement.
    const LevelRecordData record = LevelCatalog::Load(LevelCatalog::DefaultPath())[static_cast<size_t>(level)];
    EXPECT_EQ(Handler().CaveDoor->activeSelf(), record.caveDoor);
    EXPECT_EQ(Handler().Cat->activeSelf(), record.CatEnable);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->gameObject().name, "MainCamera") << "the play camera is in charge";
    EXPECT_NE(Handler().levels[level].LevelHandler->GetComponent(record.handler), nullptr) << record.handler;
    EXPECT_FALSE(Ui().LevelFailed->activeSelf());
    // Standing on the ground after the snap: the capsule's centre half its height up.
    auto* cc = Player().GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_NEAR(Player().transform().position().y, cc->height * 0.5f, 0.05f);
}

// Range leaves out its end, so a count of 10 gives levels 0 to 9. The generated name lets one
// level be run by itself, for example by filtering on Level4.
INSTANTIATE_TEST_SUITE_P(All, EveryLevel, ::testing::Range(0, LevelCatalog::Count()),
                         [](const auto& tp) { return "Level" + std::to_string(tp.param); });

namespace {
// A component type that is no level script.
class NotALevelScript : public Component {
    HM_COMPONENT(NotALevelScript)
};
} // namespace

// A record naming no level script: the scene still builds and that level plays without one, and an error line
// names the level and what it named.
TEST_F(GamePlaySceneTest, AHandlerThatIsNoLevelScriptIsAnErrorAtSceneBuild) {
    // Registering the type makes level 3 fail for being the wrong kind of component; unregistered,
    // it would give the same error as level 1.
    ComponentTypes::Register<NotALevelScript>();
    nlohmann::json doc = hm_test::TempLevelFile::Shipped();
    doc["levels"][1]["handler"] = "Level1Handlr";
    doc["levels"][2].erase("handler");
    doc["levels"][3]["handler"] = "NotALevelScript";
    // The edited copy has to be in place before Play, because the records are read when the scene
    // is built.
    hm_test::TempLevelFile file(doc);
    LogCapture log;
    // Only level 1 is played, yet the handlers of all levels are resolved at scene build, which is
    // why levels 2 and 3 are reported too.
    Play(1);
    std::vector<std::string> errors;
    for (auto& line : log.lines())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    // Comparing the whole list fixes the order by level and also fails on any further error line.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Level records: level 1 names the handler 'Level1Handlr', which is no registered component "
                          "type",
                          "Level records: level 2 names no \"handler\" (the type name of its objective script)",
                          "Level records: level 3 names the handler 'NotALevelScript', which is not a level script"}));
    // The lookup is by base class, so it finds any level script. Level 4, left unedited, shows
    // that the same lookup succeeds where the record is good.
    for (int n : {1, 2, 3}) EXPECT_EQ(Handler().levels[n].LevelHandler->GetComponent<LevelScript>(), nullptr) << n;
    EXPECT_NE(Handler().levels[4].LevelHandler->GetComponent<LevelScript>(), nullptr);
    Seconds(7.0);
    EXPECT_TRUE(Player().activeSelf()) << "the level still plays";
}

TEST_F(GamePlaySceneTest, ObjectsScriptsTapAndFindExist) {
    // Find returns active objects only, so one call tells both lists apart. Of the level groups,
    // the selected level's LevelObjects3 is found while LevelObjects0 is not.
    Play(3); // an opening cut-scene, no traps, no cat
    for (const char* name :
         {"MainPanel", "WayPointCanvas", "WayPoint", "EventSystem", "VariableJoystick", "SprintBtn", "PauseBtn",
          "OpenObjectivePanelGamePlayBtn", "TimeText", "InfoText", "ObjectivePanelStart", "SkipCutCam",
          "GamePlayHandler", "UIManager", "House", "Habitat", "SceneCamera", "LevelObjects3", "StartCutCam3"})
        EXPECT_NE(Find(name), nullptr) << name;
    for (const char* name : {"Player", "PlayerCam", "Cat", "MouseTraps", "TimeHandler", "PlayerStick", "PlayerKnife",
                             "AttackTrigger", "PausePanel", "WatchVideoPanel", "LevelCompletePanel", "LevelFailed",
                             "ObjectivePanelGamePlay", "LevelObjects0"})
        EXPECT_EQ(Find(name), nullptr) << name << " starts inactive";
}

// A landing point within another door's volume would send the mouse straight on again, so each
// destination is measured against all four volumes, its own door's included.
TEST_F(GamePlaySceneTest, DoorsCarryTheMouseAcrossAndNeverIntoAnotherDoor) {
    Play(0);
    auto doors = FindObjectsOfType<ChangeLocation>();
    ASSERT_EQ(doors.size(), 4u);
    std::vector<Collider*> volumes;
    for (auto* d : doors) volumes.push_back(d->gameObject().GetComponent<Collider>());
    for (auto* d : doors) {
        ASSERT_TRUE(d->NewLocation);
        Vector3 to = d->NewLocation->transform().position();
        for (auto* v : volumes) {
            // The collider's centre is local to its door and must be taken to world space first.
            // Heights are then dropped, so the 2 units are measured along the floor.
            Vector3 c = v->transform().TransformPoint(v->center);
            EXPECT_GT(Vec3::Distance(Vector3(c.x, 0, c.z), Vector3(to.x, 0, to.z)), 2.0f)
                << d->gameObject().name << " lands in " << v->gameObject().name;
        }
        EXPECT_TRUE(d->gameObject().tag == "Inside" || d->gameObject().tag == "Outside");
    }
}

// One string covers both what is loaded and whether it plays: empty without a manager, source or
// clip, "(stopped)" for a silent clip, otherwise the clip's name.
std::string Music() {
    auto* s = SingletonSounds<SoundManager>::instance().get();
    if (!s || !s->musicSource() || !s->musicSource()->clip) return "";
    return s->musicSource()->isPlaying() ? s->musicSource()->clip->name() : "(stopped)";
}

TEST_F(GamePlaySceneTest, WalkingThroughTheFrontDoorGoesInsideAndOutAgain) {
    Play(1);
    EXPECT_EQ(Music(), "GamePlayClipOutside") << "play starts outside";
    Seconds(5.5);
    ASSERT_TRUE(Player().activeSelf());
    // With no rotation the mouse faces +z, so from z -4 a forward push leads through the front
    // door.
    Player().transform().SetPosition(Vector3(0.0f, 0.35f, -4.0f));
    Player().transform().SetRotation(QuaternionIdentity());
    // The mouse was moved by hand, so the camera is snapped to it before the walk begins; the same
    // is done after the turn below.
    Handler().PlayerCam->GetComponent<ThirdPersonCamera>()->Snap();
    VariableJoystick::SetHeldAll(Vector2(0.0f, 1.0f));
    Seconds(1.0);
    // The held value lasts until it is set again, so the stick is released before positions are
    // read and the mouse is turned.
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    EXPECT_GT(Player().transform().position().z, 2.5f) << "inside, past the inner door volume";
    EXPECT_EQ(Music(), "GamePlayClipInside");
    // After the half turn the same forward push leads towards -z, back out through the door.
    Player().transform().SetRotation(QuaternionEuler(0, 180, 0));
    Handler().PlayerCam->GetComponent<ThirdPersonCamera>()->Snap();
    VariableJoystick::SetHeldAll(Vector2(0.0f, 1.0f));
    Seconds(1.0);
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    EXPECT_LT(Player().transform().position().z, -2.5f) << "outside again";
    EXPECT_EQ(Music(), "GamePlayClipOutside");
}
TEST_F(GamePlaySceneTest, OnlyTheLastLevelsCatStrikesForTen) {
    Play(9);
    auto* cat = Handler().Cat->GetComponent<EnemyController>();
    ASSERT_NE(cat, nullptr);
    EXPECT_FALSE(Handler().Cat->activeSelf()) << "the cat wakes with play";
    Seconds(6.0);
    EXPECT_TRUE(Handler().Cat->activeSelf());
    EXPECT_EQ(cat->Damage, 10);
    EXPECT_EQ(cat->enemyType, EnemyType::Cat);
    // Another level with the cat keeps the authored damage.
    cat->Damage = 33;
    GameManager::instance->LevelSelected = 5;
    // Level 5 has no cat in its record, so it is switched on by hand. EnemyActive is then called
    // directly on the running scene, without another Play.
    Handler().levels[5].CatEnable = true;
    Handler().EnemyActive();
    EXPECT_EQ(cat->Damage, 33);
}

TEST_F(GamePlaySceneTest, TheHouseBakesAWalkableMeshRoundWallsAndFurniture) {
    Play(0);
    ASSERT_TRUE(NavMesh::hasMesh());
    EXPECT_GT(NavMesh::polygonCount(), 10);
    NavMeshHit hit;
    // Rooms and the yard are walkable; the middle of a wall, the fridge and the bed are not.
    for (Vector3 p : {Vector3(-10, 0, 18), Vector3(-10, 0, 6), Vector3(10, 0, 18), Vector3(0, 0, 12), Vector3(0, 0, -9),
                      Vector3(-22, 0, -17)}) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.z);
        ASSERT_TRUE(NavMesh::SamplePosition(p, hit, 0.5f)) << p.x << "," << p.z;
        // The height limit makes sure the point found is on the floor and not on top of something.
        EXPECT_LT(std::abs(hit.position.y), 0.3f);
    }
    // A sample may still succeed on a raised surface, such as the top of furniture. Only a hit
    // within 0.3 of floor height counts as walkable, and the hit is read only when sampling
    // succeeded.
    for (Vector3 p : {Vector3(-15, 0, 12), Vector3(-16.8f, 0, 22.8f), Vector3(14.5f, 0, 19)})
        EXPECT_FALSE(NavMesh::SamplePosition(p, hit, 0.3f) && std::abs(hit.position.y) < 0.3f) << p.x << "," << p.z;
}

// Level 4: the closed cave door keeps the scorpion in the cave, whatever the mouse outside does; once the door
// has swung open, the way out is there and the scorpion comes for the mouse.
TEST_F(GamePlaySceneTest, TheScorpionStaysBehindTheClosedCaveDoorAndComesOutOnceItOpens) {
    Play(4);
    Seconds(6.0);
    GameObject* scorpion = Find("Scorpion");
    ASSERT_NE(scorpion, nullptr);
    auto* enemy = scorpion->GetComponent<EnemyController>();
    ASSERT_TRUE(Player().activeSelf());
    const float doorZ = 42.0f; // the cave's front wall and its door
    ASSERT_GT(scorpion->transform().position().z, doorZ);
    // In plain sight of the cave, a few steps in front of the door: the scorpion chases at once.
    Player().transform().SetPosition(Vector3(24.0f, 0.35f, 37.0f));
    float nearest = 1e9f;
    for (int second = 0; second < 30; ++second) {
        Seconds(1.0);
        SCOPED_TRACE(second);
        // The margin of 0.3 also catches a scorpion that is pushing into the door without being
        // through it yet.
        ASSERT_GT(scorpion->transform().position().z, doorZ + 0.3f) << "through the closed door";
        nearest = std::min(nearest, Vec3::Distance(scorpion->transform().position(), Player().transform().position()));
    }
    EXPECT_EQ(enemy->currentState, EnemyStates::Chasing) << "it wants out";
    // The mouse stands at z 37 and the door at 42, so within 7 units the scorpion can be no deeper
    // than z 44.
    EXPECT_LT(nearest, 7.0f) << "it waits just behind the door";
    // Half a minute of chasing at the door must not cost any health, so no strike reaches through
    // it.
    EXPECT_EQ(Mouse().Health, 100);

    // The mouse touches the door, which swings open over 2 s, then backs off.
    Player().transform().SetPosition(Vector3(24.0f, 0.35f, 41.2f));
    Frames(2);
    Player().transform().SetPosition(Vector3(24.0f, 0.35f, 37.0f));
    bool out = false;
    // At 60 frames a second this allows 8 s for the swing and the way out, ending as soon as the
    // scorpion is clear.
    for (int frame = 0; frame < 60 * 8 && !out; ++frame) {
        Frames(1);
        // Clear means beyond z 41, a full unit outside, so standing in the doorway does not count.
        out = scorpion->transform().position().z < doorZ - 1.0f;
    }
    EXPECT_TRUE(out) << "the open door lets it out";
}

TEST_F(GamePlaySceneTest, AnAgentWalksFromTheYardIntoTheKitchen) {
    Play(0);
    GameObject& walker = GameObject::Create("Walker");
    walker.transform().SetPosition(Vector3(4.0f, 0.0f, -9.0f));
    auto& agent = walker.AddComponent<NavMeshAgent>();
    agent.speed = 8.0f;
    // The agent gets one frame to settle on the mesh before it is asked whether it is there and
    // given a destination.
    Frames(1);
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination(Vector3(-10.0f, 0.0f, 20.5f)));
    // The straight line is about 32.7 units, roughly 4 s at speed 8. The 15 s leave room for the
    // detour round walls and furniture.
    Seconds(15.0);
    EXPECT_LT(Vec3::Distance(walker.transform().position(), Vector3(-10.0f, 0.0f, 20.5f)), 1.0f);
}
} // namespace
