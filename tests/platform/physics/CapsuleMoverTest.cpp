// Sweep-and-slide moves of an upright capsule against walls, corners, floors and steps.
#include "platform/physics/CapsuleMover.h"

#include <gtest/gtest.h>

namespace {
const Quaternion kNoTurn(1, 0, 0, 0);

int AddBox(CollisionWorld& w, Vector3 center, Vector3 size, uint64_t id) {
    ShapeDesc s;
    s.kind = ShapeKind::Box;
    s.halfExtents = size * 0.5f;
    return w.AddBody(s, center, kNoTurn, 0, false, id, id);
}

// A capsule of radius 0.5 and height 2 whose centre stands 1 above y = 0.
CapsuleShape Mouse(float step = 0.3f) {
    CapsuleShape c;
    c.radius = 0.5f;
    c.height = 2.0f;
    c.skinWidth = 0.05f;
    c.stepOffset = step;
    return c;
}

class CapsuleMoverTest : public ::testing::Test {
protected:
    CollisionWorld w;
    void SetUp() override {
        // Floor top at y = 0 made of two slabs meeting at x = 0 (the seam must not block).
        AddBox(w, {-10, -0.5f, 0}, {20, 1, 40}, 1);
        AddBox(w, {10, -0.5f, 0}, {20, 1, 40}, 2);
    }
    Vector3 Walk(Vector3 from, Vector3 step, int frames, CapsuleShape shape = Mouse(), int* flags = nullptr) {
        Vector3 p = from;
        for (int i = 0; i < frames; ++i) {
            auto r = CapsuleMover::Move(w, -1, shape, p, step);
            p = r.center;
            if (flags) *flags |= r.flags;
        }
        return p;
    }
};
} // namespace

TEST_F(CapsuleMoverTest, OpenFloorAndSeamDoNotBlock) {
    Vector3 end = Walk({-3, 1, 0}, {0.1f, 0, 0}, 60);
    EXPECT_NEAR(end.x, 3.0f, 1e-3f);
    EXPECT_NEAR(end.y, 1.0f, 1e-3f) << "keeps its height on a flat floor";
    EXPECT_NEAR(end.z, 0.0f, 1e-4f);
}

TEST_F(CapsuleMoverTest, SlidesAlongAWallItMeetsAtAnAngle) {
    AddBox(w, {5.5f, 1.5f, 0}, {1, 3, 40}, 3); // wall face at x = 5
    int flags = 0;
    // 45 degrees into the wall: x stops at the wall (less the radius and skin), z keeps going.
    Vector3 end = Walk({0, 1, 0}, {0.1f, 0, 0.1f}, 100, Mouse(), &flags);
    EXPECT_LE(end.x, 5.0f - 0.5f + 1e-3f);
    EXPECT_GT(end.x, 5.0f - 0.5f - 0.1f);
    EXPECT_GT(end.z, 9.0f) << "the blocked part of the motion turns into sliding";
    EXPECT_TRUE(flags & CollisionFlags::Sides);
}

TEST_F(CapsuleMoverTest, StopsInACorner) {
    AddBox(w, {5.5f, 1.5f, 0}, {1, 3, 40}, 3); // wall at x = 5
    AddBox(w, {0, 1.5f, 5.5f}, {40, 3, 1}, 4); // wall at z = 5
    Vector3 end = Walk({0, 1, 0}, {0.1f, 0, 0.07f}, 200);
    EXPECT_NEAR(end.x, 4.5f, 0.1f);
    EXPECT_NEAR(end.z, 4.5f, 0.1f);
    EXPECT_LE(end.x, 4.5f + 1e-3f);
    EXPECT_LE(end.z, 4.5f + 1e-3f);
    // Pushing on does not creep or jitter.
    Vector3 again = Walk(end, {0.1f, 0, 0.07f}, 30);
    EXPECT_NEAR(glm::length(again - end), 0.0f, 1e-3f);
}

TEST_F(CapsuleMoverTest, NeverPassesThroughAThinWallAtAnySpeed) {
    AddBox(w, {5, 1.5f, 0}, {0.02f, 3, 40}, 3);
    for (float stepLen : {0.05f, 1.0f, 7.0f, 50.0f}) {
        Vector3 end = Walk({0, 1, 0}, {stepLen, 0, 0}, 5);
        EXPECT_LT(end.x, 5.0f - 0.5f + 1e-3f) << "step " << stepLen;
    }
}

TEST_F(CapsuleMoverTest, ClimbsLowStepsButNotHighOnes) {
    struct Case {
        float ledge;
        bool climbs;
    };
    for (Case c : {Case{0.2f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(::testing::Message() << "ledge " << c.ledge);
        CollisionWorld local;
        AddBox(local, {0, -0.5f, 0}, {40, 1, 40}, 1);
        AddBox(local, {6, c.ledge * 0.5f, 0}, {6, c.ledge, 40}, 2); // top at y = ledge from x = 3
        Vector3 p(0, 1, 0);
        for (int i = 0; i < 60; ++i) p = CapsuleMover::Move(local, -1, Mouse(), p, {0.1f, 0, 0}).center;
        if (c.climbs) {
            EXPECT_GT(p.x, 5.0f) << "ledge " << c.ledge;
            EXPECT_NEAR(p.y, 1.0f + c.ledge, 0.1f) << "stands on the ledge";
        } else {
            EXPECT_LT(p.x, 3.0f - 0.5f + 1e-3f) << "ledge " << c.ledge;
            EXPECT_NEAR(p.y, 1.0f, 1e-3f);
        }
    }
}

TEST_F(CapsuleMoverTest, VerticalMovesStopAtFloorAndCeiling) {
    AddBox(w, {0, 4.5f, 0}, {10, 1, 10}, 3); // ceiling underside at y = 4
    auto down = CapsuleMover::Move(w, -1, Mouse(), {0, 2, 0}, {0, -5, 0});
    EXPECT_NEAR(down.center.y, 1.0f, 0.06f);
    EXPECT_GE(down.center.y, 1.0f - 1e-3f);
    EXPECT_TRUE(down.flags & CollisionFlags::Below);
    auto up = CapsuleMover::Move(w, -1, Mouse(), {0, 2, 0}, {0, 5, 0});
    EXPECT_NEAR(up.center.y, 3.0f, 0.06f);
    EXPECT_LE(up.center.y, 3.0f + 1e-3f);
    EXPECT_TRUE(up.flags & CollisionFlags::Above);
}

TEST_F(CapsuleMoverTest, StartingInsideSomethingIsPushedOut) {
    AddBox(w, {5.5f, 1.5f, 0}, {1, 3, 40}, 3); // wall at x = 5
    auto r = CapsuleMover::Move(w, -1, Mouse(), {4.8f, 1, 0}, {0, 0, 0.1f});
    EXPECT_LE(r.center.x, 4.5f + 2e-3f);
    EXPECT_NEAR(r.center.z, 0.1f, 1e-3f);
}
