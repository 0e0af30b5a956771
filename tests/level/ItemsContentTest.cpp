// The authored content of the levels as the gameplay scene builds it: items with their layers and tags under
// each level's objects, home triggers, the burnable match box, the enemies and their waypoints, the held food
// with bites, and the script references.
#include "state/GameTestSupport.h"

#include "actors/DestinationFinderManager.h"
#include "actors/EnemyController.h"
#include "actors/WayPoint.h"
#include "level/FruitBehaviours.h"
#include "level/GamePlayHandler.h"
#include "level/Level0Handler.h"
#include "level/Level2Handler.h"
#include "level/Level4Handler.h"
#include "level/Level7Handler.h"
#include "level/Level9Handler.h"
#include "platform/core/LayerMask.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiInput.h"
#include "scenes/GamePlayScene.h"
#include "state/GameManager.h"

#include <algorithm>
#include <cmath>

namespace {
// Opens the gameplay scene at a level and reads what was built there through its GamePlayHandler.
// The records of all levels are in that one scene, so a test may look at levels other than the one
// it opened.
class Content : public gametest::GameTest {
protected:
    void Open(int level) {
        gp = OpenGamePlay(level);
        ASSERT_NE(gp, nullptr);
    }
    // The level's number is its index, counted from 0. The range is not checked here, so callers
    // pass a known level or loop up to the list's size.
    Levels& L(int n) { return gp->levels[static_cast<size_t>(n)]; }
    // Compares layers by name, so the checks do not depend on which number a layer was given.
    static std::string LayerOf(const GameObject& g) { return LayerMask::LayerToName(g.layer); }
    GamePlayHandler* gp = nullptr;
};

// What one level's items must be: they all share one layer and one tag, so a single row describes
// the whole level.
struct ItemsCase {
    int level;
    size_t count;
    const char* layer;
    const char* tag;
};
} // namespace

// Joins the scene fixture with a table row, so each level runs as a test of its own with a scene
// of its own.
class ContentItems : public Content, public ::testing::WithParamInterface<ItemsCase> {};

TEST_P(ContentItems, EachLevelsItemsCarryTheirLayerAndTagUnderTheLevelsObjects) {
    const ItemsCase& c = GetParam();
    Open(c.level);
    Levels& level = L(c.level);
    ASSERT_TRUE(level.LevelHandler);
    EXPECT_EQ(level.LevelHandler->name, "LevelObjects" + std::to_string(c.level));
    ASSERT_EQ(level.Pickables.size(), c.count);
    for (auto& item : level.Pickables) {
        ASSERT_TRUE(item);
        // Compares the objects themselves, not their names: the item must hang directly under its
        // level's objects, so that it is switched on and off with them.
        EXPECT_EQ(item->parent(), level.LevelHandler.get()) << item->name;
        EXPECT_EQ(LayerOf(*item), c.layer) << item->name;
        EXPECT_EQ(item->tag, c.tag) << item->name;
        EXPECT_TRUE(item->activeInHierarchy()) << item->name;
    }
    // Live only in their own level.
    for (int other = 0; other < static_cast<int>(gp->levels.size()); ++other) {
        if (other != c.level) {
            EXPECT_FALSE(L(other).LevelHandler->activeInHierarchy()) << other;
        }
    }
}

// A row reads level, count, layer, tag. ItemsCase{5, 4, "EatAble", "Cheese"} expects four items
// tagged Cheese on the EatAble layer in level 5, and the last argument names that test Level5.
// Level 0 has no row.
INSTANTIATE_TEST_SUITE_P(Levels, ContentItems,
                         ::testing::Values(ItemsCase{1, 5, "EatAble", "Banana"}, ItemsCase{2, 5, "PickAble", "Apple"},
                                           ItemsCase{3, 5, "PickAble", "Stick"},
                                           ItemsCase{4, 1, "PickAble", "StickForKill"},
                                           ItemsCase{5, 4, "EatAble", "Cheese"},
                                           ItemsCase{6, 1, "PickAble", "MatchBox"},
                                           ItemsCase{7, 4, "PickAble", "Stick"}, ItemsCase{8, 5, "EatAble", "Berry"},
                                           ItemsCase{9, 1, "PickAble", "KnifeForKill"}),
                         [](const auto& c) { return "Level" + std::to_string(c.param.level); });

TEST_F(Content, EveryEdibleKindHasAHeldCopyWithBites) {
    Open(1);
    // The held copies are the direct children of the player's first child, so the order of the
    // player's children matters here.
    GameObject& model = gp->Player->GetChild(0);
    for (const char* tag : {"Banana", "Cheese", "Berry"}) {
        GameObject* held = nullptr;
        for (auto& ch : model.children())
            if (ch->tag == tag) held = ch.get();
        ASSERT_NE(held, nullptr) << tag;
        // Asks for the copy's own switch, since activeInHierarchy would also be false when only a
        // parent is off.
        EXPECT_FALSE(held->activeSelf()) << tag;
        EXPECT_NE(held->GetComponent<FruitBehaviours>(), nullptr) << tag;
        // The children are the bites, the same shape HeldFood builds in ItemsTestSupport.h.
        EXPECT_GE(held->childCount(), 1) << tag;
    }
}

TEST_F(Content, TheTutorialsHomeIsLiveFromTheStartAndItsHintsAndHabitatAreWired) {
    Open(0);
    GameObject* home = L(0).LevelHandler->FindChild("EndTrigger");
    ASSERT_NE(home, nullptr);
    // Unlike level 2's trigger, which starts switched off, this one has to be live as soon as the
    // scene opens.
    EXPECT_TRUE(home->activeInHierarchy());
    EXPECT_EQ(home->tag, "EndTrigger");
    auto* script = L(0).LevelHandler->GetComponent<Level0Handler>();
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->JoystickPointer);
    ASSERT_TRUE(script->TrackPadImg);
    ASSERT_TRUE(script->Habitat);
    auto* marker = script->Habitat->GetComponent<WayPoint>();
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->enabled()) << "no guidance before the last tutorial step";
}

// Opens level 2 only. Level 7's objects are in the same scene, inactive, and can be read without
// opening that level.
TEST_F(Content, GoalObjectsWaitInactiveUntilTheirLevelsGoalIsMet) {
    Open(2);
    auto* two = L(2).LevelHandler->GetComponent<Level2Handler>();
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(two->EndTrigger);
    EXPECT_FALSE(two->EndTrigger->activeSelf());
    EXPECT_EQ(two->EndTrigger->tag, "EndTrigger");
    EXPECT_TRUE(two->Picked && two->Total);
    auto* seven = L(7).LevelHandler->GetComponent<Level7Handler>();
    ASSERT_NE(seven, nullptr);
    ASSERT_TRUE(seven->MatchBox);
    // With level 7 not open, activeInHierarchy would be false whatever the box's own state;
    // activeSelf shows that the box itself is waiting.
    EXPECT_FALSE(seven->MatchBox->activeSelf());
    EXPECT_EQ(LayerOf(*seven->MatchBox), "FlammAble");
    EXPECT_EQ(seven->MatchBox->parent(), L(7).LevelHandler.get());
    ASSERT_TRUE(L(7).EndCutCam);
    EXPECT_NE(L(7).EndCutCam->FindChild("Fire"), nullptr) << "the closing cut-scene shows the fire";
}

TEST_F(Content, TheScorpionWaitsInTheCaveWithItsPatrolAndTheCatIsLevel9s) {
    Open(4);
    auto* four = L(4).LevelHandler->GetComponent<Level4Handler>();
    ASSERT_NE(four, nullptr);
    ASSERT_TRUE(four->Enemy);
    EXPECT_EQ(four->Enemy->parent(), L(4).LevelHandler.get());
    auto* scorpion = four->Enemy->GetComponent<EnemyController>();
    ASSERT_NE(scorpion, nullptr);
    EXPECT_EQ(scorpion->enemyType, EnemyType::Scorpion);
    // A patrol needs at least two points to walk between.
    EXPECT_GE(scorpion->waypoints.size(), 2u);
    EXPECT_EQ(four->Enemy->tag, "Enemy");
    EXPECT_TRUE(scorpion->objectToChase);
    EXPECT_TRUE(gp->CaveDoor->activeSelf()) << "level 4 has the cave door";
    auto* nine = L(9).LevelHandler->GetComponent<Level9Handler>();
    ASSERT_NE(nine, nullptr);
    // Level 9 must point at the very cat the handler holds, not at a second one, so the checks
    // below hold for both.
    EXPECT_EQ(nine->Enemy.get(), gp->Cat.get());
    auto* cat = gp->Cat->GetComponent<EnemyController>();
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->enemyType, EnemyType::Cat);
    EXPECT_GE(cat->waypoints.size(), 2u);
}

TEST_F(Content, OnLevel9TheCatIsAwakeAndHitsFor10) {
    Open(9);
    Seconds(7.0); // past the opening cut-scene
    ASSERT_TRUE(gp->Cat->activeInHierarchy());
    EXPECT_EQ(gp->Cat->GetComponent<EnemyController>()->Damage, 10);
}

TEST_F(Content, TheGuideIsSlowerThanTheMouseAndSpawnsOnTheMesh) {
    Open(2);
    auto* manager = DestinationFinderManager::instance.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->destinationFinderPrefab);
    // The prefab stays off as a pattern; the guide checked further down is the one the manager has
    // spawned from its call.
    EXPECT_FALSE(manager->destinationFinderPrefab->activeSelf());
    // Lets the opening run until the mouse is active, which the next line makes sure of before a
    // guide is asked for.
    Seconds(6.5);
    ASSERT_TRUE(gp->Player->activeSelf());
    manager->DestinationFinder(*L(2).LevelHandler->FindChild("EndTrigger"));
    Frames(2);
    ASSERT_NE(manager->currentGuide(), nullptr) << "spawned on the mesh in front of the mouse";
    auto* agent = manager->currentGuide()->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    // The limit is written out here and not read from the player, so it has to follow if the
    // mouse's speed changes.
    EXPECT_LT(agent->speed, 8.0f);
}

// A person walks up to an item and the follow camera comes with it: an item may sit in a corner, never in a pocket
// between furniture and walls. Counts the compass directions in which the floor round it stays open at the mouse's
// height.
TEST_F(Content, EveryItemStandsInTheOpenForAPersonToReachAndSee) {
    // One scene holds the items of all levels, so opening level 0 is enough to go through them.
    Open(0);
    for (int n = 0; n < static_cast<int>(gp->levels.size()); ++n) {
        for (auto& item : L(n).Pickables) {
            ASSERT_TRUE(item);
            Vector3 at = item->transform().position();
            // Only x and z come from the item. The height is fixed, so an item lying higher up is
            // still tested from the floor below it.
            Vector3 origin(at.x, 0.35f, at.z);
            int open = 0;
            for (int k = 0; k < 8; ++k) {
                float a = static_cast<float>(k) * 45.0f * Mathf::Deg2Rad;
                // A direction is open when a ray meets nothing within 2.5 units. The steps are 45
                // degrees: k = 0 looks along +x, k = 2 along +z.
                if (!Physics::Raycast(origin, Vector3(std::cos(a), 0.0f, std::sin(a)), 2.5f)) ++open;
            }
            // An item close in a corner with walls at -x and -z keeps 0, 45 and 90 degrees open
            // and just passes. In a narrow gap between two parallel walls only the two directions
            // along it stay open, and it fails.
            EXPECT_GE(open, 3) << "level " << n << " " << item->name << " at (" << at.x << ", " << at.z << ")";
        }
    }
}

// Traps make a level harder, but no item lies on one: the mouse can touch every item from a side where its body
// keeps clear of every trap. The item's centre stays a mouse length from each trap's volume.
TEST_F(Content, NoItemSitsOnATrap) {
    // Just the levels that use the traps; the first assertion in the loop fails if one of them
    // stops doing so.
    for (int n : {1, 2, 5, 6, 8, 9}) {
        Open(n);
        ASSERT_TRUE(L(n).HaveMouseTraps) << n;
        ASSERT_TRUE(gp->MouseTraps->activeInHierarchy()) << n;
        for (auto& item : L(n).Pickables) {
            Vector3 p = item->transform().position();
            for (auto& trap : gp->MouseTraps->children()) {
                auto* box = trap->GetComponent<BoxCollider>();
                ASSERT_NE(box, nullptr) << trap->name;
                // Brings the item into the trap's own frame: the offset from the trap is turned
                // back by its rotation, then measured from the box's centre. The box's sizes can
                // then be used along its own axes however the trap is turned.
                Vector3 local =
                    glm::inverse(trap->transform().rotation()) * (p - trap->transform().position()) - box->center;
                // How far the item lies outside the box along this axis, or 0 if within it. With a
                // box 2 wide and the item at -1.5, that is 1.5 - 1 = 0.5.
                float dx = std::max(0.0f, std::fabs(local.x) - box->size.x * 0.5f);
                float dz = std::max(0.0f, std::fabs(local.z) - box->size.z * 0.5f);
                // Distance over the floor to the nearest point of the box. Gaps of 0.8 and 0.8
                // give about 1.13 and pass; an item over the box gives 0 and fails. Height is left
                // out, so being above a trap does not help.
                EXPECT_GE(std::sqrt(dx * dx + dz * dz), 1.0f)
                    << "level " << n << " " << item->name << " at (" << p.x << ", " << p.z << ") by " << trap->name;
            }
        }
        // Ends this level's scene before the loop opens the next.
        Restart();
    }
}
