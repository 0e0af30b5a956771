// Physics::Raycast against collider components, and how bad transforms and shapes are kept out of the world.
#include "PhysicsTestSupport.h"

#include "platform/core/LayerMask.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

// From y 1 the ground at 0.25 is 0.75 away, inside the reach of 1.1. From y 2 it is 1.75 away, so
// the same reach must miss it.
TEST_F(PhysicsTest, RaycastDownFindsTheGroundAndReportsTheHit) {
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().localPosition = {0, 0.25f, 0};
    ground.AddComponent<MeshCollider>().SetPlane(20, 20);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 1, 2}, {0, -1, 0}, 1.1f, hit));
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-4f);
    EXPECT_NEAR(hit.distance, 0.75f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(hit.collider);
    EXPECT_EQ(&hit.collider->gameObject(), &ground);
    EXPECT_EQ(hit.transform(), &ground.transform());
    EXPECT_FALSE(Physics::Raycast({1, 2, 2}, {0, -1, 0}, 1.1f, hit)) << "ground beyond the probe";
}

// The banana stands in front of the wall on the same ray, so the name of the object hit shows
// whether the mask was applied before the nearest hit was chosen.
TEST_F(PhysicsTest, RaycastHonoursTheLayerMask) {
    int eat = LayerMask::Define("EatAble");
    GameObject& banana = Box("Banana", {0, 0, 2}, {1, 1, 1});
    banana.layer = eat;
    Box("Wall", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit, LayerMask::GetMask({"EatAble"})));
    EXPECT_EQ(hit.collider->gameObject().name, "Banana");
    // A layer is an index while a mask is a set of bits, hence the shift. Clearing that one bit
    // lets the ray pass through the banana at z 2 and reach the wall.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit, Physics::AllLayers & ~(1 << eat)));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, 1 << 20));
    // A layer change made this frame is seen by the next query.
    banana.layer = 0;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, LayerMask::GetMask({"EatAble"})));
    // "Ignore Raycast" is skipped by default and found when asked for.
    banana.layer = 2;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject().name, "Banana");
}

// The ray starts at the centre of the controller and first crosses the trigger at z 2. Either
// would be the nearest hit if it counted, so reaching the crate at z 4 proves that both are passed
// over.
TEST_F(PhysicsTest, RaycastSkipsTriggersInactiveObjectsAndTheColliderItStartsIn) {
    GameObject& zone = Box("Zone", {0, 0, 2}, {1, 1, 1}, true);
    GameObject& crate = Box("Crate", {0, 0, 4}, {1, 1, 1});
    Box("Wall", {0, 0, 8}, {4, 4, 1});
    Controller("Mouse", {0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Crate");
    // No frame runs before the next query, so the query itself has to notice the deactivation.
    crate.SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    (void)zone;
}

// The parent doubles and turns its child: local z 1 becomes x 10 + 2 = 12. The box centre rises to
// y 2 and its half edges grow from 0.5 to 1, so it spans x 11 to 13 with its top at y 3. That is
// why the ray at 12.9 hits and the one at 13.2 misses.
TEST_F(PhysicsTest, ScaleRotationParentsAndCentreShapeTheCollider) {
    GameObject& parent = GameObject::Create("Table");
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().localScale = {2, 2, 2};
    parent.transform().SetLocalEulerAngles({0, 90, 0}); // local +z now points along world +x
    GameObject& leg = GameObject::Create("Leg", &parent);
    leg.transform().localPosition = {0, 0, 1}; // world (12, 0, 0)
    auto& box = leg.AddComponent<BoxCollider>();
    box.size = {1, 1, 1};
    box.center = {0, 1, 0}; // lifts the box by 2 world units (scaled)
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({12, 10, 0}, {0, -1, 0}, 20.0f, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f); // centre y 2, half height 1
    EXPECT_FALSE(Physics::Raycast({13.2f, 10, 0}, {0, -1, 0}, 20.0f)) << "half width is 1 after scale";
    ASSERT_TRUE(Physics::Raycast({12.9f, 10, 0}, {0, -1, 0}, 20.0f, hit));

    GameObject& log = GameObject::Create("Log");
    auto& cap = log.AddComponent<CapsuleCollider>();
    cap.radius = 0.5f;
    // The height includes both caps. With radius 0.5 the straight part runs from x -2.5 to 2.5 and
    // the tips reach -3 and 3.
    cap.height = 6.0f;
    cap.direction = 0; // lying along x
    ASSERT_TRUE(Physics::Raycast({2.0f, 5, 0}, {0, -1, 0}, 20.0f, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // This ray is 0.3 past the cap's centre at 2.5, so the surface there is at sqrt(0.25 - 0.09) =
    // 0.4.
    ASSERT_TRUE(Physics::Raycast({2.8f, 5, 0}, {0, -1, 0}, 20.0f, hit));
    EXPECT_NEAR(hit.point.y, 0.4f, 1e-3f) << "on the rounded end";
    EXPECT_FALSE(Physics::Raycast({3.1f, 5, 0}, {0, -1, 0}, 20.0f));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0.6f}, {0, -1, 0}, 20.0f));
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, 20.0f, hit));
    EXPECT_NEAR(hit.point.x, -3.0f, 1e-3f);
}

TEST_F(PhysicsTest, NonFiniteTransformIsRejectedWithAnErrorNamingTheObject) {
    GameObject& crate = Box("Crate", {0, 0, 4}, {1, 1, 1});
    // One frame with a finite transform gives the collider the valid place it must fall back on
    // later.
    Frames(1);
    LogCapture logs;
    crate.transform().localPosition = {NAN, 0, 4};
    Frames(3);
    ASSERT_EQ(logs.Count("Physics: 'Crate' has a non-finite position, rotation or scale; its BoxCollider keeps its "
                         "last valid place"),
              1)
        << "reported once, not every frame";
    EXPECT_EQ(logs.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f)) << "kept at its last valid place";
    crate.transform().localPosition = {0, 0, -4};
    // This query is the one engine call made while the transform is finite again. It lets the
    // collider take up the good place, so the infinite scale set next counts as a new fault.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 10.0f));
    crate.transform().localScale = {1, INFINITY, 1};
    Frames(1);
    EXPECT_EQ(logs.Count("Physics: 'Crate' has a non-finite position, rotation or scale; its BoxCollider keeps its "
                         "last valid place"),
              2)
        << "a new fault after a good frame is reported again";
}

// Covers three ways to end up without volume: a zero size, a zero radius, and a normal size under
// a zero scale. Five frames pass so that a warning repeated per frame would push the counts above
// one.
TEST_F(PhysicsTest, DegenerateCollidersWarnOnceAndStayOut) {
    LogCapture logs;
    Box("Flat", {0, 0, 3}, {0, 0, 0});
    Sphere("Dot", {0, 0, 5}, 0.0f);
    GameObject& squashed = Box("Squashed", {0, 0, 7}, {1, 1, 1});
    squashed.transform().localScale = {0, 0, 0};
    Frames(5);
    EXPECT_EQ(logs.Count("Physics: the BoxCollider on 'Flat' has no size; it is left out of collisions"), 1);
    EXPECT_EQ(logs.Count("Physics: the SphereCollider on 'Dot' has no size; it is left out of collisions"), 1);
    EXPECT_EQ(logs.Count("Physics: the BoxCollider on 'Squashed' has no size; it is left out of collisions"), 1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f));
    // No body may exist at all, which is stricter than the ray merely missing.
    EXPECT_EQ(Physics::bodyCount(), 0);
    // Given a size, it joins the world.
    squashed.transform().localScale = {1, 1, 1};
    RaycastHit hit;
    // The flat box at z 3 and the dot at z 5 still lie on this ray, and it must pass both to reach
    // the box at z 7. The new scale is picked up by the query, with no frame in between.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Squashed");
}

// The copy is moved to the other side of the origin, so one ray along +z and one along -z tell the
// two bodies apart. After the template is destroyed the copy must still be hit, which fails if the
// two share a body.
TEST_F(PhysicsTest, CopiesOfAColliderGetTheirOwnBodies) {
    GameObject& tmpl = Box("Crate", {0, 0, 4}, {1, 1, 1});
    GameObject& copy = Instantiate(tmpl);
    copy.transform().localPosition = {0, 0, -4};
    EXPECT_EQ(Physics::bodyCount(), 2);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 10.0f));
    Destroy(tmpl);
    // The destroyed object is expected to be gone once this frame has run.
    Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 10.0f));
}
