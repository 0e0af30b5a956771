// Colliders follow what changed: a query made right after a change (same frame, no step between) sees it, and a
// query pays only for the colliders that changed.
#include "PhysicsTestSupport.h"

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsScene.h"

#include <functional>

namespace {
// A downward ray through (x, z): the name of what it hits, or "" for nothing.
std::string HitAt(float x, float z) {
    RaycastHit hit;
    // The ray starts at y = 10 and is 20 long, so it ends at y = -10, and a box around y = 0 is in
    // reach. The empty string doubles as "nothing there", which the tests compare against
    // directly.
    if (!Physics::Raycast({x, 10.0f, z}, {0, -1, 0}, 20.0f, hit)) return "";
    return hit.collider->gameObject().name;
}
} // namespace

// Every case builds the same small tree, applies one change and queries at once, with no step in
// between. The boxes are one unit wide, so a hit at (x, z) means the target's centre is within
// half a unit on each axis, unless the case resizes it.
TEST_F(PhysicsTest, ChangesAreSeenByTheNextQueryOfTheSameFrame) {
    struct Case {
        const char* what;
        std::function<void(GameObject& target, GameObject& holder, GameObject& other)> change;
        float x, z;          // where the target is looked for afterwards
        bool there;          // whether it is found there
        // False only for the resized box, which still covers its first place.
        bool goneFromOrigin; // whether its first place (5, 0) is empty afterwards
    };
    const Case cases[] = {
        {"its own position",
         [](GameObject& t, GameObject&, GameObject&) {
             // The holder and root sit at the origin, so local and world positions agree here: the
             // target lands at (5, 3).
             t.transform().localPosition = {5, 0, 3};
         },
         5, 3, true, true},
        {"+= on its position",
         [](GameObject& t, GameObject&, GameObject&) { t.transform().localPosition += Vector3(0, 0, 3); }, 5, 3, true,
         true},
        {"its parent's position",
         [](GameObject&, GameObject& h, GameObject&) {
             // The holder's offset adds to the target's local (5, 0, 0), giving (5, -4). Nothing
             // on the target itself is written, so the change has to reach it through the
             // hierarchy.
             h.transform().localPosition = {0, 0, -4};
         },
         5, -4, true, true},
        {"its grandparent's position",
         [](GameObject&, GameObject& h, GameObject&) {
             // Two levels up: 5 - 2 = 3, and the box then spans x 2.5 to 3.5, which leaves (5, 0)
             // empty.
             h.transform().parent()->localPosition = {-2, 0, 0};
         },
         3, 0, true, true},
        {"its parent's rotation",
         [](GameObject&, GameObject& h, GameObject&) {
             // A quarter turn about y carries +x onto -z, so local (5, 0, 0) ends up at (0, 0,
             // -5).
             h.transform().SetEulerAngles({0, 90, 0});
         },
         0, -5, true, true},
        {"its parent's scale",
         [](GameObject&, GameObject& h, GameObject&) { h.transform().localScale = Vector3(2.0f); }, 10, 0, true, true},
        {"a new parent", [](GameObject& t, GameObject&, GameObject& o) { t.SetParent(&o, false); }, 5, 7, true, true},
        {"deactivated", [](GameObject& t, GameObject&, GameObject&) { t.SetActive(false); }, 5, 0, false, true},
        {"its holder deactivated", [](GameObject&, GameObject& h, GameObject&) { h.SetActive(false); }, 5, 0, false,
         true},
        {"collider disabled",
         [](GameObject& t, GameObject&, GameObject&) { t.GetComponent<BoxCollider>()->SetEnabled(false); }, 5, 0, false,
         true},
        {"box size",
         [](GameObject& t, GameObject&, GameObject&) {
             // Seven wide about x = 5 spans 1.5 to 8.5: x = 8 is now covered and x = 5 still is.
             t.GetComponent<BoxCollider>()->size = {7, 1, 1};
         },
         8, 0, true, false},
        {"box centre",
         [](GameObject& t, GameObject&, GameObject&) {
             // The collider's own offset moves the box to z 1.5 to 2.5 while the transform stays
             // put.
             t.GetComponent<BoxCollider>()->center = {0, 0, 2};
         },
         5, 2, true, true},
        {"made a trigger",
         [](GameObject& t, GameObject&, GameObject&) { t.GetComponent<BoxCollider>()->isTrigger = true; }, 5, 0, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        GameObject& root = GameObject::Create("Root");
        GameObject& holder = GameObject::Create("Holder", &root);
        Box("Target", {5, 0, 0}, {1, 1, 1}).SetParent(&holder, false);
        GameObject& other = GameObject::Create("Other");
        // For the new parent case: the target keeps its local (5, 0, 0) under this object and so
        // shows up at (5, 7).
        other.transform().localPosition = {0, 0, 7};
        GameObject& target = *GameObject::Find("Target");
        // The step comes before the change, so the target is already known to physics at its old
        // place and a stale pose would show up below.
        Frames(1);
        ASSERT_EQ(HitAt(5, 0), "Target");
        c.change(target, holder, other);
        EXPECT_EQ(HitAt(c.x, c.z), c.there ? "Target" : "");
        if (c.goneFromOrigin) {
            EXPECT_EQ(HitAt(5, 0), "");
        }
        // A step must not undo or repeat the change, so the same query is asked once more.
        Frames(1);
        EXPECT_EQ(HitAt(c.x, c.z), c.there ? "Target" : "") << "after the step";
    }
}

// The crate is moved while inactive, so reactivation has to pick up the new position rather than
// bring back the pose it had when it was switched off.
TEST_F(PhysicsTest, AReactivatedColliderIsBackForTheNextQuery) {
    GameObject& crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
    Frames(1);
    crate.SetActive(false);
    crate.transform().localPosition = {3, 0, 0};
    EXPECT_EQ(HitAt(3, 0), "");
    crate.SetActive(true);
    EXPECT_EQ(HitAt(3, 0), "Crate");
    EXPECT_EQ(HitAt(0, 0), "");
}

// No step runs between Move and the rays. The first ray is aimed at the x the transform reports,
// and the second must fall through the place just left to the ground.
TEST_F(PhysicsTest, AMovedControllerIsHitWhereItWent) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    CharacterController& cc = Controller("Mouse", {0, 1.1f, 0});
    Frames(1);
    cc.Move({4, 0, 0});
    EXPECT_EQ(HitAt(cc.transform().position().x, 0), "Mouse");
    EXPECT_EQ(HitAt(0, 0), "Ground");
}

TEST_F(PhysicsTest, AQueryPaysOnlyForTheCollidersThatChanged) {
    // Twenty columns by ten rows at a spacing of 2: x runs 0 to 38 and z 0 to 18, well away from
    // (100, 100).
    for (int i = 0; i < 200; ++i)
        Box("Static" + std::to_string(i), {static_cast<float>(i % 20) * 2, 0, static_cast<float>(i / 20) * 2},
            {1, 1, 1});
    GameObject& mover = GameObject::Create("Mover");
    Box("Part0", {0, 0, 0}, {0.5f, 0.5f, 0.5f}).SetParent(&mover, false);
    Box("Part1", {0, 0, 1}, {0.5f, 0.5f, 0.5f}).SetParent(&mover, false);
    Frames(1);
    PhysicsScene& ps = PhysicsScene::Get();
    EXPECT_EQ(HitAt(100, 100), "");
    // The count belongs to the latest query, so each check of it directly follows the ray it
    // measures.
    EXPECT_EQ(ps.lastSyncCount(), 0u) << "nothing changed since the step";
    mover.transform().localPosition = {100, 0, 100};
    EXPECT_EQ(HitAt(100, 100), "Part0");
    // Two of 202 box colliders: moving the parent costs only its own children.
    EXPECT_EQ(ps.lastSyncCount(), 2u) << "the two parts under the moved object";
    // Assigning the value a field already holds is no change.
    mover.transform().localPosition = {100, 0, 100};
    EXPECT_EQ(HitAt(100, 101), "Part1");
    EXPECT_EQ(ps.lastSyncCount(), 0u);
    // A setting changed anywhere brings every collider in line once.
    GameObject::Find("Static5")->GetComponent<BoxCollider>()->size = {3, 1, 3};
    // Static5 stands at x = 10. Its new width of 3 reaches from 8.5 to 11.5, so x = 11, which was
    // a gap between boxes, is now covered.
    EXPECT_EQ(HitAt(11, 0), "Static5");
    EXPECT_EQ(ps.lastSyncCount(), ps.colliderCount());
    EXPECT_EQ(HitAt(11, 0), "Static5");
    // The full pass happens once per change; the same ray again finds nothing left to do.
    EXPECT_EQ(ps.lastSyncCount(), 0u);
}
