// The drawn world as solid shapes: rays and spheres meet boxes and ellipsoids where they are drawn, pass out of
// what they start in, and leave out the object trees asked for.
#include "CoreTestSupport.h"

#include "platform/core/DrawnSolids.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Transform.h"
#include "support/EngineReset.h"

#include <functional>
#include <random>
#include <string>

namespace {
// Places primitive shapes in the engine, gathers them into DrawnSolids lists and checks casts,
// segments and overlap tests against distances worked out by hand or shape by shape. A list is
// filled by Gather from the live objects or by TakeNear from another list, and the tests fill it
// again after changing an object, before they query it. Later tests keep one list through a row of
// changes and compare it with a fresh list, or watch its version. Engine state outlives a test, so
// it is reset both before and after each one.
class DrawnSolidsTest : public ::testing::Test {
protected:
    void SetUp() override { hm_test::ResetEngineState(); }
    void TearDown() override { hm_test::ResetEngineState(); }

    // Place and turn are relative to the parent, so a child's drawn place follows from both. Size
    // is the full extent, not the half: a box of size 2 at z = 10 has its near face at 9. The
    // expected distances below rest on this.
    static GameObject& Shape(const std::string& name, PrimitiveMesh mesh, Vector3 at, Vector3 size,
                             Vector3 euler = Vector3(0.0f), GameObject* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        go.transform().localPosition = at;
        go.transform().SetLocalEulerAngles(euler);
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.size = size;
        return go;
    }
};

// The ball is an ellipsoid with half axes 2, 1 and 1, so seen from the origin its near end is at x
// = 10 - 2 = 8.
TEST_F(DrawnSolidsTest, RaysAndSpheresMeetShapesWhereTheyAreDrawn) {
    Shape("Box", PrimitiveMesh::Box, Vector3(0, 0, 10), Vector3(2, 2, 2));
    Shape("Ball", PrimitiveMesh::Sphere, Vector3(10, 0, 0), Vector3(4, 2, 2));
    // A slab turned 90 degrees about y: thin along x once turned.
    Shape("Slab", PrimitiveMesh::Box, Vector3(0, 0, -10), Vector3(0.2f, 2, 6), Vector3(0, 90, 0));
    // The distance is compared only when a hit is both expected and found, so the 0 in the missing
    // cases is just a filler.
    struct Case {
        const char* what;
        Vector3 origin, direction;
        float radius;
        bool hits;
        float distance;
    };
    // A sphere cast meets a box grown by the radius with its edges kept square. At x = 1.3 with
    // radius 0.4 the box's side at 1 is within reach, and the hit is at 9 - 0.4 = 8.6; a rounded
    // edge would give about 8.74. The ray at y = z = 0.9 misses the ellipsoid because 0.81 + 0.81
    // is more than 1. The turned slab reaches 3 to each side along x and 0.1 along z, hence 9.9
    // from the origin and 4.9 from z = -5.
    const Case cases[] = {
        {"ray into the box face", Vector3(0), Vector3(0, 0, 1), 0.0f, true, 9.0f},
        {"sphere stops a radius early", Vector3(0), Vector3(0, 0, 1), 0.5f, true, 8.5f},
        {"ray past the box", Vector3(1.5f, 0, 0), Vector3(0, 0, 1), 0.0f, false, 0.0f},
        {"sphere grazes the box edge", Vector3(1.3f, 0, 0), Vector3(0, 0, 1), 0.4f, true, 8.6f},
        {"ray into the ellipsoid's long side", Vector3(0), Vector3(1, 0, 0), 0.0f, true, 8.0f},
        {"ray past the ellipsoid's rounded corner", Vector3(0, 0.9f, 0.9f), Vector3(1, 0, 0), 0.0f, false, 0.0f},
        {"turned slab is wide along x", Vector3(2.5f, 0, 0), Vector3(0, 0, -1), 0.0f, true, 9.9f},
        {"turned slab is thin along z", Vector3(0, 0, -5), Vector3(0, 0, -1), 0.0f, true, 4.9f},
        {"too short to reach", Vector3(0), Vector3(0, 0, 1), 0.0f, false, 0.0f},
    };
    DrawnSolids solids;
    solids.Gather();
    ASSERT_EQ(solids.shapes().size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnSolids::Hit hit;
        // The short case is picked by its label, so the two strings must stay equal. With a reach
        // of 8 the box face at 9 is out of range; with 50 the same ray would hit it.
        float reach = std::string(c.what) == "too short to reach" ? 8.0f : 50.0f;
        bool hits = solids.Cast(c.origin, Vec3::Normalized(c.direction), reach, c.radius, hit);
        EXPECT_EQ(hits, c.hits);
        if (hits && c.hits) {
            EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        }
    }
}

// The room spans z from -2 to 2 around the start, and the wall from 5.5 to 6.5. The cast must
// report the wall at 5.5, neither the room at 0 nor its far side at 2.
TEST_F(DrawnSolidsTest, ACastPassesOutOfWhatItStartsInButTheSegmentCountsIt) {
    Shape("Room", PrimitiveMesh::Box, Vector3(0), Vector3(4, 4, 4));
    Shape("Wall", PrimitiveMesh::Box, Vector3(0, 0, 6), Vector3(4, 4, 1));
    DrawnSolids solids;
    solids.Gather();
    DrawnSolids::Hit hit;
    ASSERT_TRUE(solids.Cast(Vector3(0), Vector3(0, 0, 1), 20.0f, 0.0f, hit));
    EXPECT_EQ(hit.shape->renderer->gameObject().name, "Wall");
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    // The segment ends at z = 3, short of the wall, so the room around its start is the one shape
    // it can list.
    auto along = solids.Along(Vector3(0), Vector3(0, 0, 3), 0.0f);
    ASSERT_EQ(along.size(), 1u) << "starting inside counts for a sight line";
    EXPECT_EQ(along[0]->renderer->gameObject().name, "Room");
    // The sphere reaches z = 5.1 + 0.5 = 5.6, past the face at 5.5. The point at 4.4 lies in the
    // gap between room and wall.
    EXPECT_TRUE(solids.Overlaps(Vector3(0, 0, 5.1f), 0.5f)) << "touches the wall's face";
    EXPECT_FALSE(solids.Overlaps(Vector3(0, 0, 4.4f), 0.0f));
}

// Five shapes are made and one stays. Head goes because its parent is skipped, without being named
// itself. A see-through shape is still gathered and only marked as not opaque.
TEST_F(DrawnSolidsTest, SkippedTreesInactiveObjectsAndDisabledRenderersAreLeftOut) {
    GameObject& mouse = Shape("Mouse", PrimitiveMesh::Sphere, Vector3(0), Vector3(1));
    Shape("Head", PrimitiveMesh::Sphere, Vector3(0, 0, 0.5f), Vector3(0.5f), Vector3(0.0f), &mouse);
    Shape("Gone", PrimitiveMesh::Box, Vector3(0, 0, 5), Vector3(1)).SetActive(false);
    Shape("Off", PrimitiveMesh::Box, Vector3(0, 0, 7), Vector3(1)).GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject& seen = Shape("Seen", PrimitiveMesh::Box, Vector3(0, 0, 9), Vector3(1));
    seen.GetComponent<MeshRenderer>()->material.color.a = 0.3f;
    DrawnSolids solids;
    solids.Gather({&mouse});
    ASSERT_EQ(solids.shapes().size(), 1u);
    EXPECT_EQ(solids.shapes()[0].renderer->gameObject().name, "Seen");
    EXPECT_FALSE(solids.shapes()[0].opaque);
    // The alpha changes after the gather, and RefreshOpacity alone must bring the mark up to date
    // in the list already held.
    seen.GetComponent<MeshRenderer>()->material.color.a = 1.0f;
    solids.RefreshOpacity();
    EXPECT_TRUE(solids.shapes()[0].opaque);
}
// One gatherer kept across frames (as the camera keeps it) gives what a fresh one gives, after every kind of change
// to what is drawn, and the very next cast sees it.
TEST_F(DrawnSolidsTest, AKeptGathererSeesEveryChangeAtTheNextGather) {
    // Along +z the box stands at 10 - 4 = 6 with its face at 5, the shelf's face is at 9.9 and the
    // far ball begins at 19. The box is a child of the shelf, so changes to the shelf must carry
    // through to it.
    GameObject& shelf = Shape("Shelf", PrimitiveMesh::Box, Vector3(0, 0, 10), Vector3(4, 4, 0.2f));
    GameObject& box = Shape("Box", PrimitiveMesh::Box, Vector3(0, 0, -4), Vector3(2, 2, 2), Vector3(0.0f), &shelf);
    GameObject& far = Shape("Far", PrimitiveMesh::Sphere, Vector3(0, 0, 20), Vector3(2));
    auto* boxRenderer = box.GetComponent<MeshRenderer>();
    // Steps build on each other: each starts from what the ones before it left, so moving, adding
    // or dropping one shifts the distances that follow.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* hit; // the first shape along +z from the origin, "" for none
        float distance;
    };
    // Filled by one step and used by later ones, so it lives outside the lambdas, which capture it
    // by reference.
    GameObject* late = nullptr;
    // Worked through for the box: the shelf at 12 puts its face at 12 - 4 - 1 = 7, and its own
    // place at -2 makes that 9. Turning the shelf by 180 degrees swings it behind, to 14, so the
    // shelf is met first at 11.9. A depth of 6 gives 10 - 3 = 7, and the offset of 1 gives 8. The
    // sphere that replaces it has the same half length on the axis, so 8 stays.
    const Step steps[] = {
        {"as built", [] {}, "Box", 5.0f},
        {"parent moved", [&] { shelf.transform().localPosition = Vector3(0, 0, 12); }, "Box", 7.0f},
        {"own place moved", [&] { box.transform().localPosition = Vector3(0, 0, -2); }, "Box", 9.0f},
        {"parent turned", [&] { shelf.transform().SetLocalEulerAngles(Vector3(0, 180, 0)); }, "Shelf", 11.9f},
        {"parent turned back", [&] { shelf.transform().SetLocalEulerAngles(Vector3(0.0f)); }, "Box", 9.0f},
        {"size changed", [&] { boxRenderer->size = Vector3(2, 2, 6); }, "Box", 7.0f},
        {"offset changed", [&] { boxRenderer->offset = Vector3(0, 0, 1); }, "Box", 8.0f},
        {"mesh changed", [&] { boxRenderer->mesh = PrimitiveMesh::Sphere; }, "Box", 8.0f},
        {"renderer disabled", [&] { boxRenderer->SetEnabled(false); }, "Shelf", 11.9f},
        {"renderer enabled", [&] { boxRenderer->SetEnabled(true); }, "Box", 8.0f},
        {"parent deactivated", [&] { shelf.SetActive(false); }, "Far", 19.0f},
        {"made see-through", [&] { far.GetComponent<MeshRenderer>()->material.color.a = 0.5f; }, "Far", 19.0f},
        {"parent activated", [&] { shelf.SetActive(true); }, "Box", 8.0f},
        {"new object nearer", [&] { late = &Shape("Late", PrimitiveMesh::Box, Vector3(0, 0, 3), Vector3(2)); }, "Late",
         2.0f},
        {"put under the far ball where it stands", [&] { late->SetParent(&far, true); }, "Late", 2.0f},
        {"far ball moved with its child", [&] { far.transform().localPosition = Vector3(0, 0, 22); }, "Late", 4.0f},
        {"new child destroyed", [&] { Destroy(*late); }, "Box", 8.0f},
        {"freed, and another made where it was",
         [&] {
             // Destroy alone leaves the object to be freed by a later step. Only after this one
             // can the new object take over the old one's memory, where a list that told objects
             // apart by address alone could mistake one for the other.
             Engine::Step(1.0f / 60.0f);
             Shape("Again", PrimitiveMesh::Box, Vector3(0, 0, 4), Vector3(2));
         },
         "Again", 3.0f},
        {"more moves than are remembered, one of them a parent's",
         [&] {
             // The shelf moves first, so its move is the oldest of the row and the first that a
             // limited record would lose. The cast still meets "Again" at 3 whatever becomes of
             // the shelf, so a missed move shows only in the comparison with the fresh list.
             shelf.transform().localPosition = Vector3(0, 0, 13);
             // Switching between 22 and 23 makes each write a real change of place.
             for (int i = 0; i < 300; ++i) far.transform().localPosition = Vector3(0, 0, 22.0f + float(i % 2));
         },
         "Again", 3.0f},
    };
    // Must live across all steps: made inside the loop it would be as fresh as the list it is
    // compared with, and the test would prove nothing.
    DrawnSolids kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        kept.Gather();
        DrawnSolids fresh;
        fresh.Gather();
        // Stops the test here if the sizes differ, since the loop below reads both lists by the
        // same index. The order of the shapes must therefore agree too.
        ASSERT_EQ(kept.shapes().size(), fresh.shapes().size());
        for (size_t i = 0; i < fresh.shapes().size(); ++i) {
            const DrawnSolids::Shape &a = kept.shapes()[i], &b = fresh.shapes()[i];
            EXPECT_EQ(a.renderer, b.renderer);
            // Compared exactly, not within a tolerance: a kept list has to arrive at the very
            // values a new one computes.
            EXPECT_EQ(a.center, b.center);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(a.axis[k], b.axis[k]);
            EXPECT_EQ(a.half, b.half);
            EXPECT_EQ(a.round, b.round);
            EXPECT_EQ(a.opaque, b.opaque);
        }
        DrawnSolids::Hit hit;
        bool hits = kept.Cast(Vector3(0), Vector3(0, 0, 1), 100.0f, 0.0f, hit);
        ASSERT_EQ(hits, std::string(step.hit) != "");
        if (hits) {
            EXPECT_EQ(hit.shape->renderer->gameObject().name, step.hit);
            EXPECT_NEAR(hit.distance, step.distance, 1e-3f);
        }
    }
}
// The same with a skipped tree (the camera skips the mouse): things picked up into it leave, things dropped out of it
// come back, and a change of what is skipped is seen.
TEST_F(DrawnSolidsTest, AKeptGathererSeesThingsJoinAndLeaveASkippedTree) {
    // The stick's face is at 4 and the wall's at 9.9, with the mouse in front of both. The name
    // that is hit thus tells which of them are in the list.
    GameObject& mouse = Shape("Mouse", PrimitiveMesh::Capsule, Vector3(0, 0, 2), Vector3(1));
    GameObject& stick = Shape("Stick", PrimitiveMesh::Box, Vector3(0, 0, 5), Vector3(2));
    GameObject& wall = Shape("Wall", PrimitiveMesh::Box, Vector3(0, 0, 10), Vector3(4, 4, 0.2f));
    struct Step {
        const char* what;
        std::function<void()> change;
        bool skipMouse;
        const char* hit; // the first shape along +z from the origin
    };
    // SetParent with true keeps the stick where it stands in the world, so it joins the mouse at z
    // = 5, is carried to 4 and is dropped there. In the last step nothing is left: the mouse and
    // its new ear are skipped, the stick is not solid, and the wall must be gone although no
    // engine step has run since Destroy.
    const Step steps[] = {
        {"as built", [] {}, true, "Stick"},
        {"picked up", [&] { stick.SetParent(&mouse, true); }, true, "Wall"},
        {"carried off", [&] { mouse.transform().localPosition = Vector3(0, 0, 1); }, true, "Wall"},
        {"dropped", [&] { stick.SetParent(nullptr, true); }, true, "Stick"},
        {"no longer solid", [&] { stick.GetComponent<MeshRenderer>()->solid = false; }, true, "Wall"},
        {"the mouse not skipped", [] {}, false, "Mouse"},
        {"a part added to the mouse",
         [&] { Shape("Ear", PrimitiveMesh::Sphere, Vector3(0, 0, 1), Vector3(0.5f), Vector3(0.0f), &mouse); }, true,
         "Wall"},
        {"the wall destroyed, not yet freed", [&] { Destroy(wall); }, true, ""},
    };
    DrawnSolids kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        std::vector<const GameObject*> skip;
        // Built anew for each step, so the kept list is given a changed skip list, even an empty
        // one, between gathers.
        if (step.skipMouse) skip.push_back(&mouse);
        kept.Gather(skip);
        DrawnSolids fresh;
        fresh.Gather(skip);
        ASSERT_EQ(kept.shapes().size(), fresh.shapes().size());
        for (size_t i = 0; i < fresh.shapes().size(); ++i) {
            EXPECT_EQ(kept.shapes()[i].renderer, fresh.shapes()[i].renderer);
            EXPECT_EQ(kept.shapes()[i].center, fresh.shapes()[i].center);
        }
        DrawnSolids::Hit hit;
        bool hits = kept.Cast(Vector3(0), Vector3(0, 0, 1), 100.0f, 0.0f, hit);
        ASSERT_EQ(hits, std::string(step.hit) != "");
        if (hits) {
            EXPECT_EQ(hit.shape->renderer->gameObject().name, step.hit);
        }
    }
}
// Far shapes are passed by before their exact test: the answers stay those of testing every shape exactly, for rays
// and spheres that start inside, graze, stop short or end just past a shape.
TEST_F(DrawnSolidsTest, CastsAnswerAsTestingEveryShapeExactly) {
    // A fixed seed lets a failing round be run again with the same shapes and rays in the same
    // build.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-6.0f, 6.0f), extent(0.05f, 3.0f), turn(0.0f, 360.0f);
    const PrimitiveMesh meshes[] = {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule};
    for (int i = 0; i < 40; ++i)
        Shape("S" + std::to_string(i), meshes[i % 3], Vector3(place(rng), place(rng), place(rng)),
              Vector3(extent(rng), extent(rng), extent(rng)), Vector3(turn(rng), turn(rng), turn(rng)));
    DrawnSolids solids;
    solids.Gather();
    ASSERT_EQ(solids.shapes().size(), 40u);
    const float radii[] = {0.0f, 0.1f, 0.6f};
    for (int n = 0; n < 600; ++n) {
        SCOPED_TRACE(n);
        Vector3 from(place(rng), place(rng), place(rng)), to(place(rng), place(rng), place(rng));
        float radius = radii[n % 3];
        float length = glm::length(to - from);
        Vector3 direction = (to - from) / length;
        // Exactly, shape by shape.
        const DrawnSolids::Shape* nearest = nullptr;
        // Starts at the full length, so a shape entered beyond the end of the cast is never taken
        // as nearest.
        float best = length;
        std::vector<const DrawnSolids::Shape*> along;
        bool overlaps = false;
        // Span gives where the line enters and leaves a shape, with a negative entry when the
        // start is inside. For an entry of -2, an exit of 2 and a length of 3, the cast ignores
        // the shape but the segment lists it. On equal entries the later shape wins, and Cast must
        // choose the same one.
        for (const DrawnSolids::Shape& s : solids.shapes()) {
            float enter, exit;
            if (DrawnSolids::Span(s, from, direction, radius, enter, exit)) {
                if (enter >= 0.0f && enter <= best) {
                    best = enter;
                    nearest = &s;
                }
                if (exit >= 0.0f && enter <= length) along.push_back(&s);
            }
            overlaps = overlaps || DrawnSolids::Contains(s, to, radius);
        }
        DrawnSolids::Hit hit;
        bool hits = solids.Cast(from, direction, length, radius, hit);
        // Compares addresses, so the hit has to point into the list held by solids, not at a copy.
        EXPECT_EQ(hits ? hit.shape : nullptr, nearest);
        if (hits && nearest) {
            EXPECT_EQ(hit.distance, best);
        }
        // The order counts as well: Along must list the shapes in the order they were gathered.
        EXPECT_EQ(solids.Along(from, to, radius), along);
        EXPECT_EQ(solids.Overlaps(to, radius), overlaps);
    }
}
// LongWall is expected in the neighbourhood although its nearest face is at x = 29.5, well outside
// the radius of 5. Its half diagonal is about 35.1, so a ball around its centre at 30 does reach
// in. A neighbourhood may thus hold more than what touches it.
TEST_F(DrawnSolidsTest, ANeighbourhoodHoldsTheShapesThatReachIntoItAndAnswersAsTheWhole) {
    Shape("Near", PrimitiveMesh::Box, Vector3(0, 0, 3), Vector3(1, 1, 1));
    Shape("LongWall", PrimitiveMesh::Box, Vector3(30, 0, 0), Vector3(1, 4, 70)); // far centre, reaches in
    Shape("Far", PrimitiveMesh::Sphere, Vector3(0, 0, 40), Vector3(2, 2, 2));
    Shape("Kept", PrimitiveMesh::Box, Vector3(-3, 0, 0), Vector3(1, 1, 1));
    DrawnSolids all, near;
    all.Gather();
    near.TakeNear(all, Vector3(0), 5.0f);
    std::vector<std::string> names;
    for (const auto& s : near.shapes()) names.push_back(s.renderer->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "LongWall", "Kept"}));
    DrawnSolids::Hit a, b;
    // The cast goes 4 far with radius 0.2, so it stays within 5 of the centre. Only such a query
    // can be expected to get the same answer from the neighbourhood as from the whole list.
    ASSERT_TRUE(all.Cast(Vector3(0), Vector3(0, 0, 1), 4.0f, 0.2f, a));
    ASSERT_TRUE(near.Cast(Vector3(0), Vector3(0, 0, 1), 4.0f, 0.2f, b));
    EXPECT_FLOAT_EQ(a.distance, b.distance);
    // A filter keeps a part of it.
    near.TakeNear(all, Vector3(0), 5.0f,
                  [](const DrawnSolids::Shape& s) { return s.renderer->gameObject().name == "Kept"; });
    // Taking again replaces what the list held before; it does not add to it.
    ASSERT_EQ(near.shapes().size(), 1u);
}

// Answers worked out from a list are kept while its version stands: it changes with every change to the shapes
// held, and a neighbourhood's only with a change inside it.
TEST_F(DrawnSolidsTest, AVersionChangesWithTheShapesHeldAndOnlyThen) {
    GameObject& near = Shape("Near", PrimitiveMesh::Box, Vector3(0, 0, 3), Vector3(1));
    GameObject& far = Shape("Far", PrimitiveMesh::Sphere, Vector3(0, 0, 40), Vector3(2));
    // Changes add up from step to step here too. By the last step the near shape is hidden, so the
    // far ball arriving at z = 4 is alone in the neighbourhood.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool all, around; // whether the whole list's version, and the neighbourhood's, change
    };
    auto alpha = [](GameObject& go, float a) { go.GetComponent<MeshRenderer>()->material.color.a = a; };
    const Step steps[] = {
        {"nothing", [] {}, false, false},
        {"a far shape moved", [&] { far.transform().localPosition = Vector3(0, 0, 42); }, true, false},
        {"a far shape made see-through", [&] { alpha(far, 0.5f); }, true, false},
        {"a new shape far away", [&] { Shape("Late", PrimitiveMesh::Box, Vector3(50, 0, 0), Vector3(1)); }, true,
         false},
        {"a near shape moved", [&] { near.transform().localPosition = Vector3(0, 0, 2); }, true, true},
        {"a near shape made see-through", [&] { alpha(near, 0.5f); }, true, true},
        {"a near shape grown", [&] { near.GetComponent<MeshRenderer>()->size = Vector3(2); }, true, true},
        {"a near shape hidden", [&] { near.SetActive(false); }, true, true},
        {"nothing again", [] {}, false, false},
        {"a far shape came near", [&] { far.transform().localPosition = Vector3(0, 0, 4); }, true, true},
    };
    DrawnSolids all, around, some;
    // Leaves out the one shape that comes near in the last step. There the plain neighbourhood
    // changes, while the filtered one keeps its version.
    auto notFar = [](const DrawnSolids::Shape& s) { return s.renderer->gameObject().name != "Far"; };
    // All three lists are filled before the loop, so that the first step, which changes nothing,
    // has versions to hold against.
    all.Gather();
    around.TakeNear(all, Vector3(0), 5.0f);
    some.TakeNear(all, Vector3(0), 5.0f, notFar);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const uint64_t wasAll = all.version(), wasAround = around.version(), wasSome = some.version();
        const std::vector<DrawnSolids::Shape> before = around.shapes();
        step.change();
        all.Gather();
        around.TakeNear(all, Vector3(0), 5.0f);
        some.TakeNear(all, Vector3(0), 5.0f, notFar);
        EXPECT_EQ(all.version() != wasAll, step.all);
        EXPECT_EQ(around.version() != wasAround, step.around);
        // Two lists with different contents must not share a version, or an answer kept for one
        // could pass for the other's.
        EXPECT_NE(all.version(), around.version());
        // A filtered neighbourhood too keeps its version while what it holds is the same.
        bool someChanged = step.around && std::string(step.what) != "a far shape came near";
        EXPECT_EQ(some.version() != wasSome, someChanged);
        if (!step.around) {
            ASSERT_EQ(around.shapes().size(), before.size());
            for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(around.shapes()[i].center, before[i].center);
        }
    }
    // Opacity read again in place is a change too.
    const uint64_t was = around.version();
    // The whole list is not gathered again here: the neighbourhood must read the new alpha through
    // the shape it already holds. The far ball is its only shape by now, so it is the one at the
    // back.
    alpha(far, 1.0f);
    around.RefreshOpacity();
    EXPECT_NE(around.version(), was);
    EXPECT_TRUE(around.shapes().back().opaque);
}
} // namespace
