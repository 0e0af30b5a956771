// The Bullet backend on its own: ray casts, shape checks and the trigger overlap list.
#include "platform/physics/CollisionWorld.h"

#include <gtest/gtest.h>

namespace {
// The identity rotation; the first component is w.
const Quaternion kNoTurn(1, 0, 0, 0);

// Takes half extents, not sizes: {0.5, 0.5, 0.5} is a box one unit wide.
ShapeDesc BoxShape(Vector3 half) {
    ShapeDesc s;
    s.kind = ShapeKind::Box;
    s.halfExtents = half;
    return s;
}
ShapeDesc SphereShape(float r) {
    ShapeDesc s;
    s.kind = ShapeKind::Sphere;
    s.radius = r;
    return s;
}
// Vertices and indices go into shared read-only buffers, so copying the description shares the
// geometry instead of duplicating it.
ShapeDesc MeshShape(std::vector<Vector3> v, std::vector<int> i) {
    ShapeDesc s;
    s.kind = ShapeKind::Mesh;
    s.vertices = std::make_shared<const std::vector<Vector3>>(std::move(v));
    s.indices = std::make_shared<const std::vector<int>>(std::move(i));
    return s;
}
} // namespace

// IsUsable and AddBody must agree on each shape: a refused shape gets a negative id and leaves no
// body behind. A box may be flat on one axis, but not on all three. A mesh needs a triangle with
// area and indices within its vertex list, so index 7 with three vertices is refused.
TEST(CollisionWorldShapes, UsableOnlyWithExtent) {
    struct Case {
        const char* what;
        ShapeDesc shape;
        bool usable;
    };
    ShapeDesc capsuleZero;
    capsuleZero.kind = ShapeKind::Capsule;
    capsuleZero.radius = 0.0f;
    ShapeDesc capsuleShort;
    capsuleShort.kind = ShapeKind::Capsule;
    capsuleShort.radius = 0.5f;
    capsuleShort.height = 0.1f; // shorter than its caps: a sphere
    std::vector<Case> cases = {
        {"unit box", BoxShape({0.5f, 0.5f, 0.5f}), true},
        {"flat plate", BoxShape({5, 0, 5}), true},
        {"zero box", BoxShape({0, 0, 0}), false},
        {"nan box", BoxShape({NAN, 1, 1}), false},
        {"zero sphere", SphereShape(0.0f), false},
        {"infinite sphere", SphereShape(INFINITY), false},
        {"sphere", SphereShape(0.2f), true},
        {"zero capsule", capsuleZero, false},
        {"short capsule", capsuleShort, true},
        {"empty mesh", MeshShape({}, {}), false},
        {"collinear mesh", MeshShape({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}), false},
        {"indices out of range", MeshShape({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}), false},
        {"one triangle", MeshShape({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}), true},
    };
    CollisionWorld w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CollisionWorld::IsUsable(c.shape), c.usable) << c.what;
        int id = w.AddBody(c.shape, {0, 0, 0}, kNoTurn, 0, false, 1, 1);
        EXPECT_EQ(id >= 0, c.usable) << c.what;
        // Only accepted bodies are removed. The count of 0 at the end then also shows that a
        // refused shape was not added.
        if (id >= 0) w.RemoveBody(id);
    }
    EXPECT_EQ(w.bodyCount(), 0);
}

TEST(CollisionWorldRaycast, ClosestHitWithPointNormalAndDistance) {
    CollisionWorld w;
    // The farther box is added first, so the order of insertion cannot pass for closeness.
    w.AddBody(BoxShape({0.5f, 2, 2}), {10, 0, 0}, kNoTurn, 0, false, 1, 1);
    w.AddBody(BoxShape({0.5f, 2, 2}), {5, 0, 0}, kNoTurn, 0, false, 2, 2);
    CollisionWorld::Hit hit;
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {2, 0, 0}, 100.0f, ~0, false, hit)); // direction need not be unit length
    EXPECT_EQ(hit.userId, 2u);
    // The near face is at 5 - 0.5 = 4.5. The distance is in world units although the direction has
    // length 2; measured in multiples of the direction it would be 2.25.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // The limit of 4 ends half a unit short of the face at 4.5.
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {1, 0, 0}, 4.0f, ~0, false, hit)) << "beyond maxDistance";
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {-1, 0, 0}, 100.0f, ~0, false, hit)) << "behind the origin";
}

// Along +x the boxes span 1.5 to 2.5 (trigger), 2.5 to 3.5 (layer 9) and 5.5 to 6.5 (layer 0).
// Each query changes the mask, the trigger flag or the start, and the id tells which box was then
// the first to count.
TEST(CollisionWorldRaycast, LayerMaskTriggersAndStartingInside) {
    CollisionWorld w;
    w.AddBody(BoxShape({0.5f, 2, 2}), {3, 0, 0}, kNoTurn, 9, false, 1, 1); // layer 9
    w.AddBody(BoxShape({0.5f, 2, 2}), {2, 0, 0}, kNoTurn, 0, true, 2, 2);  // trigger in front
    w.AddBody(BoxShape({0.5f, 2, 2}), {6, 0, 0}, kNoTurn, 0, false, 3, 3); // layer 0 behind
    CollisionWorld::Hit hit;
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, ~0, false, hit));
    EXPECT_EQ(hit.userId, 1u) << "the trigger is passed through";
    // The mask holds one bit per layer; clearing bit 9 hides the second box and leaves layer 0
    // visible.
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, ~(1 << 9), false, hit));
    EXPECT_EQ(hit.userId, 3u) << "layer 9 masked out";
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, ~0, true, hit));
    EXPECT_EQ(hit.userId, 2u) << "triggers asked for";
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, 0, false, hit)) << "empty mask";
    // From inside the first box: it is not hit, the one behind is.
    ASSERT_TRUE(w.Raycast({3, 0, 0}, {1, 0, 0}, 100.0f, ~0, false, hit));
    EXPECT_EQ(hit.userId, 3u);
}

// A height of 2 includes the caps: with radius 0.5 the cap centres lie at y = 0.5 and -0.5, and
// the tips at 1 and -1. A ray that starts inside must not report the far side as it leaves.
TEST(CollisionWorldRaycast, StartingInsideOrBesideACapsule) {
    CollisionWorld w;
    ShapeDesc cap;
    cap.kind = ShapeKind::Capsule;
    cap.radius = 0.5f;
    cap.height = 2.0f;
    w.AddBody(cap, {0, 0, 0}, kNoTurn, 0, false, 1, 1);
    CollisionWorld::Hit hit;
    // The start is 0.3 from the upper cap's centre, inside the radius of 0.5 but above the
    // straight part.
    EXPECT_FALSE(w.Raycast({0, 0.8f, 0}, {0, -1, 0}, 5.0f, ~0, false, hit)) << "from inside the cap";
    // The start is about 0.28 from the axis, so it is inside the straight part and off centre.
    EXPECT_FALSE(w.Raycast({0.2f, 0, 0.2f}, {1, 0, 0}, 5.0f, ~0, false, hit)) << "from inside the side";
    ASSERT_TRUE(w.Raycast({3, 0, 0}, {-1, 0, 0}, 5.0f, ~0, false, hit)) << "across the axis from outside";
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-3f);
    ASSERT_TRUE(w.Raycast({0, 3, 0}, {0, -1, 0}, 5.0f, ~0, false, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

TEST(CollisionWorldRaycast, MeshAndRotatedBody) {
    CollisionWorld w;
    // A floor quad facing up, and a box turned 45 degrees about y.
    w.AddBody(MeshShape({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}), {0, -1, 0}, kNoTurn, 0,
              false, 1, 1);
    // Turned by 45 degrees, the box has a vertical edge towards the origin, half a diagonal from
    // its centre: sqrt(0.5), about 0.71. The ray therefore meets it at about 4.29 instead of 4.5.
    w.AddBody(BoxShape({0.5f, 0.5f, 0.5f}), {0, 0, 5}, QuaternionEuler(0, 45, 0), 0, false, 2, 2);
    CollisionWorld::Hit hit;
    // x = z puts the ray on the diagonal shared by the quad's two triangles, so the seam must not
    // let it through. The vertices are relative to the body, whose y of -1 gives the height of the
    // hit.
    ASSERT_TRUE(w.Raycast({1, 3, 1}, {0, -1, 0}, 10.0f, ~0, false, hit));
    EXPECT_EQ(hit.userId, 1u);
    EXPECT_NEAR(hit.point.y, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, ~0, false, hit));
    EXPECT_EQ(hit.userId, 2u);
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(0.5f), 1e-3f) << "corner of the turned box points at the ray";
}

// The last two arguments of AddBody are the user id, which the pairs report, and the owner. Radii
// of 1 overlap below a centre distance of 2. 10 and 11 are 1.5 apart and count; 11 and 12 are as
// close but both solid; 10 and 13 overlap but share owner 100; 10 and 14 are 2.5 apart.
TEST(CollisionWorldTriggers, PairsNeedATriggerAndTwoOwners) {
    CollisionWorld w;
    w.AddBody(SphereShape(1), {0, 0, 0}, kNoTurn, 0, true, 10, 100);     // trigger
    w.AddBody(SphereShape(1), {1.5f, 0, 0}, kNoTurn, 0, false, 11, 101); // solid, overlaps 10
    w.AddBody(SphereShape(1), {3.0f, 0, 0}, kNoTurn, 0, false, 12, 102); // solid, overlaps 11 only
    w.AddBody(SphereShape(1), {0, 1, 0}, kNoTurn, 0, false, 13, 100);    // same owner as 10
    w.AddBody(SphereShape(1), {0, 0, 2.5f}, kNoTurn, 0, false, 14, 104); // near but apart
    std::vector<std::pair<uint64_t, uint64_t>> pairs;
    w.TriggerOverlaps(pairs);
    // The overlap is listed once, not again as {11, 10}.
    std::vector<std::pair<uint64_t, uint64_t>> want = {{10, 11}};
    EXPECT_EQ(pairs, want);
}

// The box reaches x = 1 and the sphere has radius 0.5, so they overlap while the sphere's centre
// is below x = 1.5. The same vector is passed each time without clearing, so a call must replace
// its contents, not append.
TEST(CollisionWorldTriggers, FollowMovesAndRemovals) {
    CollisionWorld w;
    int trigger = w.AddBody(BoxShape({1, 1, 1}), {0, 0, 0}, kNoTurn, 0, true, 1, 1);
    int mover = w.AddBody(SphereShape(0.5f), {5, 0, 0}, kNoTurn, 0, false, 2, 2);
    std::vector<std::pair<uint64_t, uint64_t>> pairs;
    w.TriggerOverlaps(pairs);
    EXPECT_TRUE(pairs.empty());
    // 1.2 - 0.5 = 0.7 lies inside the box.
    w.SetPose(mover, {1.2f, 0, 0}, kNoTurn);
    w.TriggerOverlaps(pairs);
    EXPECT_EQ(pairs.size(), 1u);
    // The list holds the overlaps that exist now, not the ones that just began, so an unmoved pair
    // has to appear again.
    w.TriggerOverlaps(pairs); // nothing moved: the overlap holds
    EXPECT_EQ(pairs.size(), 1u);
    w.SetPose(mover, {1.6f, 0, 0}, kNoTurn); // just clear of the box
    w.TriggerOverlaps(pairs);
    EXPECT_TRUE(pairs.empty());
    // Back in the middle of the box, so from here on only the trigger flag decides whether the
    // pair is listed.
    w.SetPose(mover, {0, 0, 0}, kNoTurn);
    w.SetTrigger(trigger, false); // two solids raise nothing
    w.TriggerOverlaps(pairs);
    EXPECT_TRUE(pairs.empty());
    w.SetTrigger(trigger, true);
    w.TriggerOverlaps(pairs);
    EXPECT_EQ(pairs.size(), 1u);
    // Removing a body while it overlaps must take its pair along, or the list would name a body
    // that no longer exists.
    w.RemoveBody(mover);
    w.TriggerOverlaps(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_FALSE(w.HasBody(mover));
}

// Sweeps take a start and an end position, both in world space, and report how far along the way
// the capsule gets. The body id passed before the result is left out; -1 leaves out none.
TEST(CollisionWorldSweep, CapsuleStopsAtWallAndIgnoresSelfAndTriggers) {
    CollisionWorld w;
    int wall = w.AddBody(BoxShape({0.5f, 2, 5}), {5, 0, 0}, kNoTurn, 0, false, 1, 1);
    w.AddBody(BoxShape({0.5f, 2, 5}), {2, 0, 0}, kNoTurn, 0, true, 2, 2); // trigger on the way
    CollisionWorld::SweepHit hit;
    ASSERT_TRUE(w.SweepCapsule(0.5f, 2.0f, {0, 0, 0}, {10, 0, 0}, -1, hit));
    EXPECT_EQ(hit.body, wall);
    // The wall's face is at 4.5, so the capsule's centre stops one radius earlier at 4.0, a
    // fraction of 0.4 of the way to 10. The trigger at x = 2 does not stop it.
    EXPECT_NEAR(hit.fraction * 10.0f, 4.0f, 1e-2f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_FALSE(w.SweepCapsule(0.5f, 2.0f, {0, 0, 0}, {10, 0, 0}, wall, hit)) << "ignored body";
    // Touching the wall: running along it or backing off is not blocked.
    EXPECT_FALSE(w.SweepCapsule(0.5f, 2.0f, {4, 0, 0}, {4, 0, 3}, -1, hit));
    // At x = 4 the capsule just touches the face. Counting that contact as a hit would pin a
    // character to any wall it reached.
    EXPECT_FALSE(w.SweepCapsule(0.5f, 2.0f, {4, 0, 0}, {3, 0, 0}, -1, hit));
    // At 4.2 the capsule's side reaches 4.7, which is 0.2 past the face. The result is the shift
    // that frees it, pointing away from the wall.
    Vector3 push = w.CapsulePenetration(0.5f, 2.0f, {4.2f, 0, 0}, -1);
    EXPECT_NEAR(push.x, -0.2f, 1e-2f);
    EXPECT_NEAR(glm::length(w.CapsulePenetration(0.5f, 2.0f, {0, 0, 0}, -1)), 0.0f, 1e-6f) << "inside a trigger";
}

// QuietSince answers whether a region stayed untouched since a given change count, so that an
// earlier result for it can be kept. It may say "not quiet" needlessly, but must not say "quiet"
// after a change that matters.
TEST(CollisionWorldChanges, QuietOnlyWhileNothingTouchesTheBox) {
    // The box asked about: round the origin, one unit each way.
    const Vector3 lo(-1.0f), hi(1.0f);
    struct Case {
        const char* what;
        void (*change)(CollisionWorld& w, int near, int far, int self);
        bool quiet;
    };
    const Case cases[] = {
        {"nothing", [](CollisionWorld&, int, int, int) {}, true},
        {"a far body moved",
         [](CollisionWorld& w, int, int far, int) {
             // Both the old and the new place are far outside the box.
             w.SetPose(far, {20, 0, 1}, kNoTurn);
         },
         true},
        {"a near body moved",
         [](CollisionWorld& w, int near, int, int) {
             // The near body spans x 1 to 2 at first and so touches the box at x = 1. Its new span
             // starts at 1.1, outside, so it is the old place that makes this count.
             w.SetPose(near, {1.6f, 0, 0}, kNoTurn);
         },
         false},
        {"a far body moved in",
         [](CollisionWorld& w, int, int far, int) {
             // Here the new place counts: the old one was far away.
             w.SetPose(far, {0.5f, 0, 0}, kNoTurn);
         },
         false},
        {"a near body moved out",
         [](CollisionWorld& w, int near, int, int) {
             // Leaving matters as much as arriving: a result that was blocked by this body is out
             // of date.
             w.SetPose(near, {9, 0, 0}, kNoTurn);
         },
         false},
        {"the ignored body moved",
         [](CollisionWorld& w, int, int, int self) {
             // A character's own movement must not spoil its own results, so moves of the ignored
             // body are passed over. Removing it, in the next case, still counts as a change.
             w.SetPose(self, {0.2f, 0, 0}, kNoTurn);
         },
         true},
        {"the ignored body removed", [](CollisionWorld& w, int, int, int self) { w.RemoveBody(self); }, false},
        {"a body added inside",
         [](CollisionWorld& w, int, int, int) {
             w.AddBody(BoxShape(Vector3(0.1f)), {0, 0.5f, 0}, kNoTurn, 0, false, 9, 9);
         },
         false},
        {"a near body removed", [](CollisionWorld& w, int near, int, int) { w.RemoveBody(near); }, false},
        {"a near body made a trigger", [](CollisionWorld& w, int near, int, int) { w.SetTrigger(near, true); }, false},
        {"a near body's layer changed", [](CollisionWorld& w, int near, int, int) { w.SetLayer(near, 3); }, false},
        {"more far moves than are remembered",
         [](CollisionWorld& w, int, int far, int) {
             // i % 7 gives a different z from one call to the next. None of these moves comes near
             // the box, but once there are more than the world remembers it cannot prove that, so
             // the answer has to be "not quiet".
             for (int i = 0; i < 300; ++i) w.SetPose(far, {20, 0, float(i % 7)}, kNoTurn);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollisionWorld w;
        int near = w.AddBody(BoxShape(Vector3(0.5f)), {1.5f, 0, 0}, kNoTurn, 0, false, 1, 1);
        int far = w.AddBody(BoxShape(Vector3(0.5f)), {20, 0, 0}, kNoTurn, 0, false, 2, 2);
        int self = w.AddBody(SphereShape(0.3f), {0, 0, 0}, kNoTurn, 0, false, 3, 3);
        // Taken after the bodies are added; otherwise adding them would already count as changes.
        const uint64_t since = w.changeCount();
        EXPECT_TRUE(w.QuietSince(since, lo, hi, self));
        c.change(w, near, far, self);
        EXPECT_EQ(w.QuietSince(since, lo, hi, self), c.quiet);
        // "Not quiet" does not stick: a caller that takes a fresh count starts over.
        EXPECT_TRUE(w.QuietSince(w.changeCount(), lo, hi, self)) << "quiet again from now on";
    }
}

// A ray asked again and again (a resting character's ground probe) is answered from the last time only while nothing
// along it changed.
TEST(CollisionWorldRaycast, ARepeatedRayStillSeesWhatChangesAlongIt) {
    struct Case {
        const char* what;
        void (*change)(CollisionWorld& w, int floor, int far);
        bool hits;
        uint64_t userId;
        float distance;
    };
    const Case cases[] = {
        {"nothing", [](CollisionWorld&, int, int) {}, true, 1, 1.5f},
        {"a far body moved",
         [](CollisionWorld& w, int, int far) {
             // Off the ray before and after, so the earlier answer stays valid.
             w.SetPose(far, {30, 0, 1}, kNoTurn);
         },
         true, 1, 1.5f},
        {"the floor lowered",
         [](CollisionWorld& w, int floor, int) {
             // The top drops from 0.5 to -0.5, so the ray from y = 2 now travels 2.5. The hit body
             // is the same one, so only the distance shows a stale answer.
             w.SetPose(floor, {0, -1, 0}, kNoTurn);
         },
         true, 1, 2.5f},
        {"a body moved in between",
         [](CollisionWorld& w, int, int far) {
             // The small box now sits on the ray with its top at 0.7, above the floor's 0.5, and
             // must be the one hit. An answer kept by looking at the floor alone would miss it.
             w.SetPose(far, {0, 0.5f, 0}, kNoTurn);
         },
         true, 2, 0.0f},
        {"the floor removed", [](CollisionWorld& w, int floor, int) { w.RemoveBody(floor); }, false, 0, 0.0f},
        {"the floor made a trigger", [](CollisionWorld& w, int floor, int) { w.SetTrigger(floor, true); }, false, 0,
         0.0f},
        {"the floor put on a layer not asked for", [](CollisionWorld& w, int floor, int) { w.SetLayer(floor, 4); },
         false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollisionWorld w;
        int floor = w.AddBody(BoxShape({5, 0.5f, 5}), {0, 0, 0}, kNoTurn, 0, false, 1, 1); // top at y = 0.5
        int far = w.AddBody(BoxShape(Vector3(0.2f)), {30, 0, 0}, kNoTurn, 0, false, 2, 2);
        CollisionWorld::Hit hit;
        // Asked three times so that an answer can be kept and reused before the change. The mask 1
        // lets through layer 0 only, which is why moving the floor to layer 4 hides it.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.Raycast({0, 2, 0}, {0, -1, 0}, 5.0f, 1, false, hit));
        EXPECT_EQ(hit.userId, 1u);
        c.change(w, floor, far);
        // Asked twice after the change: the first answer has to notice it, and the second must not
        // fall back to the old one.
        for (int i = 0; i < 2; ++i) {
            CollisionWorld::Hit again;
            ASSERT_EQ(w.Raycast({0, 2, 0}, {0, -1, 0}, 5.0f, 1, false, again), c.hits);
            // A miss leaves nothing more to compare; the id and distance in those cases are not
            // read.
            if (!c.hits) continue;
            EXPECT_EQ(again.userId, c.userId);
            // The distance is compared only when the floor is hit; for the body moved in between,
            // the id alone is checked.
            if (c.userId == 1) {
                EXPECT_NEAR(again.distance, c.distance, 1e-4f);
            }
        }
    }
}
