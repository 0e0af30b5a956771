// Guidance through each level's objective, in the real gameplay scene: at every step the level's current goal
// (the nearest item, the cave door, the enemy, the thing to burn, the way home) is the one guidance shows,
// through its way-point marker or the goal pointer, also while the goal lies behind the camera.
#include "state/GameTestSupport.h"

#include "actors/EnemyController.h"
#include "actors/GoalPointer.h"
#include "actors/LevelGoal.h"
#include "actors/WayPoint.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiInput.h"
#include "scenes/GamePlayScene.h"
#include "state/GameManager.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
class Guidance : public gametest::GameTest {
protected:
    void Open(int level) {
        gp = OpenGamePlayInPlay(level);
        ASSERT_NE(gp, nullptr);
        ASSERT_TRUE(gp->Player->activeSelf());
    }
    LevelGoal& Goal() { return *LevelGoal::instance; }
    GameObject* NearestItem() {
        GameObject* best = nullptr;
        float bestD = 1e30f;
        Vector3 p = gp->Player->transform().position();
        for (auto& item : gp->currentLevel()->Pickables) {
            if (!item->activeInHierarchy()) continue;
            float d = std::hypot(item->transform().position().x - p.x, item->transform().position().z - p.z);
            if (d < bestD) bestD = d, best = item.get();
        }
        return best;
    }
    GamePlayHandler* gp = nullptr;
};

struct ObjectiveCase {
    int level;
    std::vector<LevelGoal::Kind> steps; // the kinds of goal in order, repeats folded
};

using K = LevelGoal::Kind;

std::string Names(const std::vector<K>& kinds) {
    std::string s;
    for (K k : kinds) s += std::string(s.empty() ? "" : " ") + LevelGoal::KindName(k);
    return s;
}
} // namespace

class GuidanceObjectives : public Guidance, public ::testing::WithParamInterface<ObjectiveCase> {};

// Plays the objective by its goals: each item is collected, the door swung open, the enemy killed, and a way home
// the level still keeps closed is opened by the level script's own check. At every step guidance shows the goal.
TEST_P(GuidanceObjectives, GuidanceShowsEachGoalOfTheObjectiveInTurn) {
    const ObjectiveCase& c = GetParam();
    Open(c.level);
    std::vector<K> seen;
    for (int step = 0; step < 40; ++step) {
        Frames(2);
        GameObject* goal = Goal().target.get();
        K kind = Goal().kind;
        if (!goal) break;
        SCOPED_TRACE("level " + std::to_string(c.level) + " step " + std::to_string(step) + ": " +
                     LevelGoal::KindName(kind) + " " + goal->name);
        if (seen.empty() || seen.back() != kind) seen.push_back(kind);
        EXPECT_TRUE(GoalPointer::GuidesToward(*goal));
        if (kind == K::Item) {
            EXPECT_EQ(goal, NearestItem()) << "the nearest item is the goal at the start of a step";
            goal->SetActive(false);
        } else if (kind == K::Door) {
            goal->transform().localRotation = QuaternionEuler(4.393f, -90.352f, 89.627f);
        } else if (kind == K::Enemy) {
            goal->GetComponent<EnemyController>()->Health = 0.0f;
        } else if (!goal->activeInHierarchy()) {
            // The way on waits for the level's next check; the goal is shown before it opens.
            Seconds(3.2);
            EXPECT_TRUE(goal->activeInHierarchy());
            EXPECT_EQ(Goal().target.get(), goal);
        } else {
            break; // the way home or the thing to burn is open: the last goal
        }
    }
    EXPECT_EQ(Names(seen), Names(c.steps));
}

INSTANTIATE_TEST_SUITE_P(Levels, GuidanceObjectives,
                         ::testing::Values(ObjectiveCase{0, {K::Home}}, ObjectiveCase{1, {K::Item}},
                                           ObjectiveCase{2, {K::Item, K::Home}}, ObjectiveCase{3, {K::Item, K::Home}},
                                           ObjectiveCase{4, {K::Item, K::Door, K::Enemy}},
                                           ObjectiveCase{5, {K::Item, K::Home}}, ObjectiveCase{6, {K::Item, K::Home}},
                                           ObjectiveCase{7, {K::Item, K::Burn}}, ObjectiveCase{8, {K::Item}},
                                           ObjectiveCase{9, {K::Item, K::Enemy}}),
                         [](const ::testing::TestParamInfo<ObjectiveCase>& c) {
                             return "Level" + std::to_string(c.param.level);
                         });

// The way home behind the camera: its way-point marker is hidden by its own rule, so the pointer takes over at the
// edge of the screen; in front of the camera the marker shows it and the pointer steps aside.
TEST_F(Guidance, AGoalBehindTheCameraIsShownAtTheScreensEdge) {
    Open(2);
    for (auto& item : gp->currentLevel()->Pickables) item->SetActive(false);
    Seconds(3.2);
    GameObject* home = Goal().target.get();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(Goal().kind, K::Home);
    ASSERT_TRUE(home->activeInHierarchy());
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto place = [&](float ahead) {
        Vector3 forward = cam->transform().forward();
        Vector3 at = cam->transform().position() + Vector3(forward.x, 0.0f, forward.z) * ahead;
        home->transform().SetPosition(Vector3(at.x, 0.0f, at.z));
        Frames(2);
    };
    auto* marker = home->GetComponent<WayPoint>();
    ASSERT_NE(marker, nullptr);

    place(-12.0f);
    EXPECT_FALSE(marker->WayPointf->gameObject().activeSelf()) << "hidden behind the camera by the marker's rule";
    ASSERT_NE(GoalPointer::instance.get(), nullptr);
    EXPECT_TRUE(GoalPointer::instance->Pointer->activeInHierarchy());
    EXPECT_TRUE(GoalPointer::instance->atEdge());
    EXPECT_EQ(GoalPointer::instance->aimedAt(), home);
    Vector3 edge = GoalPointer::instance->Pointer->GetComponent<RectTransform>()->screenPosition();
    EXPECT_GE(edge.x, 0.0f);
    EXPECT_LE(edge.x, static_cast<float>(Screen::width()));
    EXPECT_GE(edge.y, 0.0f);
    EXPECT_LT(edge.y, Screen::height() * 0.5f) << "a goal behind reads as below";
    EXPECT_TRUE(GoalPointer::GuidesToward(*home));

    place(14.0f);
    EXPECT_TRUE(marker->WayPointf->gameObject().activeSelf());
    EXPECT_FALSE(GoalPointer::instance->Pointer->activeSelf()) << "one sign per goal";
    EXPECT_TRUE(GoalPointer::GuidesToward(*home));
}

// No guidance counts while a panel hides the way-point canvas: the measure reads what is on screen.
TEST_F(Guidance, NothingGuidesWhileTheWayPointCanvasIsHidden) {
    Open(1);
    GameObject* goal = Goal().target.get();
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(GoalPointer::GuidesToward(*goal));
    UIManager::instance->OpenObjectivePanelGamePlayBtn();
    Frames(2);
    EXPECT_FALSE(GoalPointer::GuidesToward(*goal));
}

// Two items at nearly the same distance: the goal stays put until another is clearly nearer.
TEST_F(Guidance, TheGoalKeepsItsItemUntilAnotherIsClearlyNearer) {
    Open(1);
    auto& items = gp->currentLevel()->Pickables;
    ASSERT_GE(items.size(), 2u);
    Vector3 p = gp->Player->transform().position();
    items[0]->transform().SetPosition(p + Vector3(6.0f, 0.15f, 0.0f));
    items[1]->transform().SetPosition(p + Vector3(-40.0f, 0.15f, 0.0f));
    Frames(2);
    ASSERT_EQ(Goal().target.get(), items[0].get());
    items[1]->transform().SetPosition(p + Vector3(-5.0f, 0.15f, 0.0f));
    Frames(2);
    EXPECT_EQ(Goal().target.get(), items[0].get()) << "one unit nearer is not enough to switch";
    items[1]->transform().SetPosition(p + Vector3(-2.0f, 0.15f, 0.0f));
    Frames(2);
    EXPECT_EQ(Goal().target.get(), items[1].get());
}
