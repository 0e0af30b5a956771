// The guide a player can follow (it waits when it gets ahead of the mouse) and the chosen character's colour on
// the whole mouse in play.
#include "state/GameTestSupport.h"

#include "actors/DestinationFinderManager.h"
#include "actors/GuideLeash.h"
#include "level/GamePlayHandler.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiInput.h"
#include "scenes/GamePlayScene.h"
#include "scenes/MouseModel.h"
#include "state/GameManager.h"

#include <cmath>

namespace {
class Play : public gametest::GameTest {
protected:
    void Open(int level, int character = 0) {
        gp = OpenGamePlayInPlay(level, character);
        ASSERT_NE(gp, nullptr);
    }
    GamePlayHandler* gp = nullptr;
};

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
} // namespace

TEST(GuideLeashSpeed, HurriesBesideTheMouseWalksAheadAndWaitsAtTheEndOfTheLeash) {
    GuideLeash leash;
    struct Case {
        float distance, speed;
    };
    for (Case c :
         {Case{0.5f, leash.hurry}, Case{leash.hurryWithin, leash.hurry},
          Case{(leash.hurryWithin + leash.waitAt) * 0.5f, leash.pace}, Case{leash.waitAt, 0.0f}, Case{20.0f, 0.0f}}) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        EXPECT_NEAR(leash.SpeedFor(c.distance), c.speed, 1e-4f);
    }
    EXPECT_GT(leash.SpeedFor(3.5f), leash.SpeedFor(5.5f)) << "slower the farther ahead";
}

// The way home is far off; the mouse stands still. The guide sets off, then waits a leash away instead of running
// out of sight, and goes on once the mouse comes after it.
TEST_F(Play, TheGuideWaitsForAMouseThatStaysBehind) {
    Open(2);
    auto* manager = DestinationFinderManager::instance.get();
    ASSERT_NE(manager, nullptr);
    GameObject* home = gp->currentLevel()->LevelHandler->FindChild("EndTrigger");
    ASSERT_NE(home, nullptr);
    manager->DestinationFinder(*home);
    Seconds(6.0);
    GameObject* guide = manager->currentGuide();
    ASSERT_NE(guide, nullptr) << "the guide stands on the mesh";
    Vector3 mouse = gp->Player->transform().position();
    float ahead = Flat(guide->transform().position(), mouse);
    EXPECT_GT(ahead, 3.0f) << "it set off";
    EXPECT_LT(ahead, guide->GetComponent<GuideLeash>()->waitAt + 0.5f) << "and waited";
    EXPECT_GT(Flat(guide->transform().position(), home->transform().position()), 10.0f);
    Vector3 before = guide->transform().position();
    gp->Player->transform().SetPosition(Vector3(before.x, mouse.y, before.z));
    Seconds(1.0);
    EXPECT_GT(Flat(guide->transform().position(), before), 2.0f) << "the mouse caught up: on it goes";
}

TEST_F(Play, TheChosenCharactersColourCoversHeadAndBody) {
    for (int character : {1, 2}) {
        SCOPED_TRACE("character " + std::to_string(character));
        Open(1, character);
        GameObject& model = gp->Player->GetChild(0);
        GameObject* head = model.FindChild("Head");
        ASSERT_NE(head, nullptr);
        const std::string want = MouseModel::CharacterMaterial(character).name;
        EXPECT_EQ(MouseModel::Body(*gp->Player)->material.name, want);
        EXPECT_EQ(head->GetComponent<MeshRenderer>()->material.name, want);
        Restart();
    }
}
