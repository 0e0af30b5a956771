// The mouse's upright capsule holds its drawn body: pushed into a wall or the kitchen counter, neither the head
// nor the snout passes into it.
#include "LevelTestSupport.h"

#include "level/ThirdPersonCamera.h"
#include "platform/core/DrawnSolids.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/VariableJoystick.h"
#include "scenes/GamePlayScene.h"

#include <sstream>

using namespace level_test;

namespace {
// Checks, in the authored gameplay scene, that the mouse's capsule is large enough for its drawn
// body. SetUp brings level 3 to the point where the player is active, and BodyCorners turns the
// drawn parts into sample points. One test compares these points with the capsule, and the other
// pushes the mouse against four obstacles with a held joystick and requires that no point ends up
// inside them.
class MouseBody : public LevelRigTest {
protected:
    void SetUp() override {
        LevelRigTest::SetUp();
        // Has to come before Play, which would otherwise load the rig.
        UseAuthoredGamePlay();
        Play(3); // no traps, no cat
        Seconds(7.0);
        ASSERT_TRUE(Player().activeSelf());
    }
};

// The ends of the axes and the far corners of every drawn part of the mouse but its thin tail.
std::vector<std::pair<std::string, Vector3>> BodyCorners(GameObject& mouse) {
    DrawnSolids all;
    all.Gather();
    std::vector<std::pair<std::string, Vector3>> out;
    for (const auto& s : all.shapes()) {
        const GameObject* go = &s.renderer->gameObject();
        bool mine = false;
        // Walks up the parents, so a part counts as the mouse's at any depth below it.
        for (const GameObject* p = go; p; p = p->parent()) mine = mine || p == &mouse;
        if (!mine || go->name == "Tail" || !go->activeInHierarchy()) continue;
        for (int k = 0; k < 3; ++k)
            for (float sign : {-1.0f, 1.0f}) out.push_back({go->name, s.center + s.axis[k] * s.half[k] * sign});
        // The three low bits of i choose the sign on each axis: i = 5 is plus, minus, plus. Round
        // shapes do not fill their box corners, so the offsets shrink to 0.7; across two axes of
        // length 1 that is a distance of 0.99.
        for (int i = 0; i < 8; ++i) {
            Vector3 c = s.center;
            for (int k = 0; k < 3; ++k)
                c += s.axis[k] * s.half[k] * ((i >> k) & 1 ? 1.0f : -1.0f) * (s.round ? 0.7f : 1.0f);
            out.push_back({go->name, c});
        }
    }
    return out;
}

TEST_F(MouseBody, TheCapsuleHoldsEveryPartButTheTail) {
    auto* cc = Player().GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    Vector3 centre = Player().transform().position();
    auto corners = BodyCorners(Player());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(corners.empty());
    for (const auto& [name, p] : corners) {
        SCOPED_TRACE(name);
        Vector3 d = p - centre;
        // Measured as an upright cylinder around the player's position, with the skin width as
        // tolerance.
        EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), cc->radius + cc->skinWidth);
        EXPECT_LE(std::fabs(d.y), cc->height * 0.5f + cc->skinWidth);
    }
}

TEST_F(MouseBody, PushedIntoWallsAndTheCounterTheHeadStaysOut) {
    struct Push {
        const char* what;
        float x, z, heading;
        const char* into;
    };
    const Push pushes[] = {
        {"the kitchen counter", -10.0f, 20.5f, 0.0f, "Counter"},
        {"the stove", -4.4f, 20.5f, 0.0f, "Stove"},
        {"the front wall", -6.0f, 2.0f, 180.0f, "FrontWall0"},
        {"the sofa", -13.0f, 3.5f, 270.0f, "Sofa"}, // clear of the coffee table, so the camera keeps its heading
    };
    for (const Push& p : pushes) {
        SCOPED_TRACE(p.what);
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        Player().transform().SetPosition(Vector3(p.x, 0.44f, p.z));
        Player().transform().SetRotation(QuaternionEuler(0.0f, p.heading, 0.0f));
        Handler().PlayerCam->GetComponent<ThirdPersonCamera>()->Snap();
        VariableJoystick::SetHeldAll(Vector2(0.0f, 1.0f));
        Seconds(2.0);
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        Frames(1);
        GameObject* target = Find(p.into);
        ASSERT_NE(target, nullptr);
        DrawnSolids solids;
        solids.Gather();
        const DrawnSolids::Shape* wall = nullptr;
        for (const auto& s : solids.shapes())
            if (&s.renderer->gameObject() == target) wall = &s;
        ASSERT_NE(wall, nullptr);
        // It got there: the mouse's centre is within a body length of the face it pushed at.
        EXPECT_TRUE(DrawnSolids::Contains(*wall, Player().transform().position(), 0.9f));
        for (const auto& [name, c] : BodyCorners(Player())) EXPECT_FALSE(DrawnSolids::Contains(*wall, c, 0.0f)) << name;
    }
}
} // namespace
