// CharacterController.Move in a scene: sliding along walls, stopping in corners, bad calls.
#include "PhysicsTestSupport.h"

#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

namespace {
// Shared room for the tests below: a floor and two walls whose inner faces lie at x = 5 and z = 5.
// A capsule of radius 0.5 therefore comes to rest with its centre near 4.5 on either axis, which
// is where the expected positions come from.
class CharacterControllerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        GameObject& floor = GameObject::Create("Floor");
        floor.AddComponent<MeshCollider>().SetPlane(40, 40);
        Box("WallEast", {5.5f, 1.5f, 0}, {1, 3, 40});  // face at x = 5
        Box("WallNorth", {0, 1.5f, 5.5f}, {40, 3, 1}); // face at z = 5
    }
    // Drives the controller like a game component would: one Move per frame with the frame's step.
    static void Drive(CharacterController& cc, Vector3 velocity, int frames) {
        // Each pass moves first and then steps a frame. A velocity of {6, 0, 5} becomes about 0.1
        // in x and 0.083 in z per pass.
        for (int i = 0; i < frames; ++i) {
            cc.Move(velocity * (1.0f / 60.0f));
            Frames(1);
        }
    }
};
} // namespace

TEST_F(CharacterControllerTest, SlidesAlongAWallThenStopsInTheCorner) {
    CharacterController& cc = Controller("Mouse", {0, 1, -10});
    // The x part covers the 4.5 units to the wall in 45 of the 60 frames, while z can gain at most
    // 5, from -10 to -5. The bound of -6 leaves a little room for loss while sliding.
    cc.skinWidth = 0.05f;
    // Heading north-east at 8 units per second: into the east wall, then along it, then into the corner.
    Drive(cc, {6, 0, 5}, 60);
    Vector3 p = cc.transform().position();
    EXPECT_LE(p.x, 4.5f + 1e-3f) << "never through the east wall";
    EXPECT_GT(p.x, 4.3f);
    EXPECT_GT(p.z, -10.0f + 4.0f) << "kept sliding north along it";
    EXPECT_TRUE(cc.collisionFlags() & CollisionFlags::Sides);
    // Another 120 frames offer 10 more units of z, just enough to go from about -5 to the stop at
    // 4.5.
    Drive(cc, {6, 0, 5}, 120);
    p = cc.transform().position();
    EXPECT_NEAR(p.x, 4.5f, 0.1f);
    EXPECT_NEAR(p.z, 4.5f, 0.1f);
    EXPECT_LE(p.z, 4.5f + 1e-3f);
    EXPECT_NEAR(p.y, 1.0f, 1e-3f) << "the floor neither lifts nor sinks it";
}

TEST_F(CharacterControllerTest, CentreOffsetAndScaleShapeTheCapsule) {
    CharacterController& cc = Controller("Mouse", {0, 0, 0}, 0.25f, 1.0f);
    cc.center = {0, 0.5f, 0};
    cc.gameObject().transform().localScale = {2, 2, 2}; // radius 0.5, height 2, centre 1 above the pivot
    cc.skinWidth = 0.0f;
    // One unit per frame for ten frames would end at x = 10, so the wall has to stop it. With no
    // skin the centre rests at 5 - 0.5 = 4.5.
    Drive(cc, {60, 0, 0}, 10);
    EXPECT_NEAR(cc.transform().position().x, 4.5f, 0.02f);
    EXPECT_NEAR(cc.transform().position().y, 0.0f, 1e-3f);
    RaycastHit hit;
    // The ray looks down at the stopped capsule. Its top is the scaled centre at 1 plus half the
    // height of 2, so a hit at y = 2 shows that offset and scale reached the shape that queries
    // see.
    ASSERT_TRUE(Physics::Raycast({4.5f, 5, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Mouse");
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-2f);
}

TEST_F(CharacterControllerTest, BadCallsDoNothingAndSayWhy) {
    CharacterController& cc = Controller("Mouse", {0, 1, 0});
    LogCapture logs;
    EXPECT_EQ(cc.Move({NAN, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(logs.Count("CharacterController.Move on 'Mouse': the motion is not finite; ignored"), 1);
    EXPECT_TRUE(IsFinite(cc.transform().position()));
    cc.SetEnabled(false);
    cc.Move({1, 0, 0});
    // The second call repeats the first so that the count below proves the message is logged once,
    // not per call.
    cc.Move({1, 0, 0});
    EXPECT_EQ(logs.Count("CharacterController.Move called on inactive controller 'Mouse'"), 1);
    EXPECT_NEAR(cc.transform().position().x, 0.0f, 1e-6f);
    // Enabled again before the radius is cleared, so that the missing size is what holds it back
    // and not the inactive state.
    cc.SetEnabled(true);
    cc.radius = 0.0f;
    cc.Move({1, 0, 0});
    EXPECT_NEAR(cc.transform().position().x, 0.0f, 1e-6f) << "a controller with no size does not move";
    EXPECT_EQ(logs.Count("Physics: the CharacterController on 'Mouse' has no size; it is left out of collisions"), 1);
}

TEST_F(CharacterControllerTest, SeesObstaclesMovedEarlierInTheSameFrame) {
    CharacterController& cc = Controller("Mouse", {0, 1, 0});
    cc.skinWidth = 0.0f;
    GameObject& door = Box("Door", {0, 1.5f, 20}, {4, 3, 0.2f});
    // This step runs with the door still far off at z = 20. The move below must then notice the
    // new pose by itself.
    Frames(1);
    door.transform().localPosition = {0, 1.5f, 2}; // swung into the way just now
    cc.Move({0, 0, 5});
    // The door's near face is at 2 - 0.1 = 1.9 and the radius takes off another 0.5, giving 1.4. A
    // stale door would let the capsule run on towards the north wall, near 4.5.
    EXPECT_NEAR(cc.transform().position().z, 2.0f - 0.1f - 0.5f, 0.02f);
}

// A controller pushed into a wall and left there repeats the same move every frame; what changes round it must
// still reach it.
TEST_F(CharacterControllerTest, AtRestAgainstAWallItStillFeelsTheWallChange) {
    struct Case {
        const char* what;
        void (*change)(GameObject& wall, GameObject& far);
        float leastZ; // how far south the mouse is after a second more of pushing south
        float mostZ;
    };
    const Case cases[] = {
        {"the wall moved away",
         [](GameObject& w, GameObject&) {
             w.transform().localPosition = {0, 1.5f, -9.5f};
         },
         6.0f, 8.5f},
        {"the wall made a trigger", [](GameObject& w, GameObject&) { w.GetComponent<BoxCollider>()->isTrigger = true; },
         6.0f, 9.0f},
        {"the wall switched off", [](GameObject& w, GameObject&) { w.SetActive(false); }, 6.0f, 9.0f},
        {"the wall pushed into it",
         [](GameObject& w, GameObject&) {
             w.transform().localPosition = {0, 1.5f, -5.2f};
         },
         3.0f, 4.2f + 1e-3f},
        {"a far wall moved",
         [](GameObject&, GameObject& f) {
             f.transform().localPosition = {-30, 1.5f, -30};
         },
         4.35f, 4.5f + 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& wall = Box("WallSouth", {0, 1.5f, -5.5f}, {4, 3, 1}); // face at z = -5
        GameObject& far = Box("Far", {-30, 1.5f, -20}, {1, 3, 1});
        CharacterController& cc = Controller("Mouse", {0, 1, -3});
        Drive(cc, {0, 0, -3}, 60);
        ASSERT_GT(-cc.transform().position().z, 4.35f) << "pressed against the wall";
        ASSERT_LE(-cc.transform().position().z, 4.5f + 1e-3f);
        c.change(wall, far);
        Drive(cc, {0, 0, -3}, 60);
        EXPECT_GE(-cc.transform().position().z, c.leastZ);
        EXPECT_LE(-cc.transform().position().z, c.mostZ);
        Destroy(wall);
        Destroy(far);
        Destroy(cc.gameObject());
        Frames(1);
    }
}
