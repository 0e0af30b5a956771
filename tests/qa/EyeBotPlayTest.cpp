// The eye-bot in the real gameplay scene: it steers by what the screen shows, so with the navigation mesh gone
// it still walks toward the goal its marker or pointer shows, and it gets its line out at the outcome.
#include "actors/LevelGoal.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "qa/EyeBot.h"
#include "state/GameTestSupport.h"

#include <cmath>
#include <string>

namespace {
class EyeBotPlayTest : public gametest::GameTest {};

float GoalDistance(GameObject& mouse) {
    GameObject* goal = LevelGoal::instance ? LevelGoal::instance->target.get() : nullptr;
    if (!goal) return -1.0f;
    Vector3 a = mouse.transform().position(), b = LevelGoal::Point(*goal);
    return std::hypot(a.x - b.x, a.z - b.z);
}
} // namespace

TEST_F(EyeBotPlayTest, WithTheNavigationMeshClearedItStillWalksToTheGoalShown) {
    GamePlayHandler* gp = OpenGamePlay(6);
    ASSERT_NE(gp, nullptr);
    EyeBot& bot = EyeBot::Begin(6, false, false);
    // It presses START on the objective panel itself.
    auto playing = [&] {
        return gp->Player && gp->Player->activeInHierarchy() && LevelGoal::instance && LevelGoal::instance->target;
    };
    for (int i = 0; i < 600 && !playing(); ++i) Frames(1);
    ASSERT_TRUE(playing()) << "the bot did not start play";
    NavMesh::Clear();
    ASSERT_FALSE(NavMesh::hasMesh());
    GameObject& mouse = *gp->Player;
    float before = GoalDistance(mouse);
    ASSERT_GT(before, 5.0f);
    Vector3 start = mouse.transform().position();
    Seconds(1.5);
    float after = GoalDistance(mouse);
    EXPECT_LT(after, before - 4.0f) << "from " << before << " to " << after;
    EXPECT_GT(glm::length(mouse.transform().position() - start), 4.0f);
    EXPECT_FALSE(NavMesh::hasMesh());
    EXPECT_FALSE(bot.done());
}

// A route trail in the goal record wins over the marker: the bot walks along it, whichever form its points take.
TEST_F(EyeBotPlayTest, ItFollowsTheRouteTrailOfTheGoalRecord) {
    for (bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "{x, z} points" : "[x, z] points");
        if (objects) { // a fresh game for the second form
            TearDown();
            SetUp();
        }
        GamePlayHandler* gp = OpenGamePlay(6);
        ASSERT_NE(gp, nullptr);
        EyeBot::Begin(6, false, false);
        for (int i = 0; i < 600 && !(gp->Player && gp->Player->activeInHierarchy()); ++i) Frames(1);
        ASSERT_TRUE(gp->Player && gp->Player->activeInHierarchy());
        Ref<GameObject> mouse = gp->Player;
        // A trail from the mouse toward a spot 12 m behind where it starts, away from the goal's marker.
        Vector3 p0 = mouse->transform().position();
        Vector3 back = -(mouse->transform().rotation() * Vector3(0.0f, 0.0f, 1.0f));
        Vector3 target = p0 + Vector3(back.x, 0.0f, back.z) * 12.0f;
        Snapshot::Register("Goal", [mouse, target, objects] {
            nlohmann::json route = nlohmann::json::array();
            if (mouse) {
                Vector3 p = mouse->transform().position();
                Vector3 d = Vector3(target.x - p.x, 0.0f, target.z - p.z);
                float len = glm::length(d);
                for (float s = 1.0f; s < len; s += 1.5f) {
                    Vector3 q = p + d * (s / len);
                    route.push_back(objects ? nlohmann::json{{"x", q.x}, {"z", q.z}} : nlohmann::json{q.x, q.z});
                }
                route.push_back(objects ? nlohmann::json{{"x", target.x}, {"z", target.z}}
                                        : nlohmann::json{target.x, target.z});
            }
            return nlohmann::json{{"kind", "item"}, {"route", route}};
        });
        Seconds(2.0);
        Vector3 p = mouse->transform().position();
        EXPECT_LT(std::hypot(p.x - target.x, p.z - target.z), 4.0f) << "it did not walk the trail";
        Snapshot::Unregister("Goal");
    }
}
