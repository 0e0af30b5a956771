// The eye-bot in the real gameplay scene: it steers by what the screen shows, so with the navigation mesh gone
// it still walks toward the goal its marker or pointer shows, and it gets its line out at the outcome.
#include "actors/LevelGoal.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "qa/EyeBot.h"
#include "state/GameTestSupport.h"

#include <cmath>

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
