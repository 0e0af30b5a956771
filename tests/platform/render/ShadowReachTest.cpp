#include "platform/render/ShadowReach.h"
#include "platform/render/RenderView.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// A camera high over the origin looking straight down: world x runs to the right of the screen, z up it.
RenderView TopCamera() {
    return RenderView::LookAt({0, 20, -0.01f}, {0, 0, 0}, 60.0f, 1.0f, 0.1f, 100.0f);
}

ShadowReach::Cells CellAt(const RenderView& v, Vector3 world) {
    glm::vec4 c = v.projection * v.view * glm::vec4(world, 1.0f);
    float x = c.x / c.w, y = c.y / c.w;
    return ShadowReach::CellsOf(x, y, x, y);
}

// Everything within 30 units of the origin receives shadows.
void Begin(ShadowReach& r, const RenderView& v, Vector3 light, float margin = 0.05f) {
    r.Begin(light, Vector3(-30.0f), Vector3(30.0f), margin, v.projection * v.view);
}

const Vector3 kFloorLo{-10, -1, -10}, kFloorHi{10, 0, 10};

} // namespace

TEST(ShadowReach, ACastersShadowReachesTheFloorWhereItFallsAndNowhereElse) {
    struct Case {
        const char* name;
        Vector3 light;
        Vector3 shadowAt; // on the floor, in the caster's shadow
        Vector3 sunnyAt;  // on the floor, in the sun
    };
    const Case cases[] = {
        {"sun overhead", {0, -1, 0}, {5, 0, 5}, {-5, 0, -5}},
        {"sun low from the left", {1, -0.5f, 0}, {8, 0, 5}, {2, 0, 5}},
        {"sun low from below the screen", {0, -0.5f, 1}, {5, 0, 8}, {5, 0, 2}},
    };
    RenderView v = TopCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadowReach r;
        Begin(r, v, c.light);
        // A box floating two units over the floor around (5, 5).
        r.AddCaster({4.5f, 2.0f, 4.5f}, {5.5f, 3.0f, 5.5f}, 1);
        ShadowReach::Cells reach = r.Reach(kFloorLo, kFloorHi, 0);
        EXPECT_NE(reach & CellAt(v, c.shadowAt), 0u);
        EXPECT_EQ(reach & CellAt(v, c.sunnyAt), 0u);
        EXPECT_TRUE(r.used(0));
        EXPECT_EQ(reach & ~r.Covered(kFloorLo, kFloorHi), 0u) << "reach stays on the receiver";
    }
}

TEST(ShadowReach, NothingShadowsItselfOrWhatLiesTowardTheSun) {
    RenderView v = TopCamera();
    ShadowReach r;
    Begin(r, v, {0, -1, 0});
    r.AddCaster({-1, 0, -1}, {1, 2, 1}, 7);
    EXPECT_EQ(r.Reach({-1, 0, -1}, {1, 2, 1}, 7), 0u);
    // A shelf above the caster: the sun reaches it first.
    EXPECT_EQ(r.Reach({-2, 3, -2}, {2, 3.2f, 2}, 8), 0u);
    // Beside it, out of its shadow's way.
    EXPECT_EQ(r.Reach({3, 0, -1}, {5, 1, 1}, 9), 0u);
    EXPECT_FALSE(r.used(0));
    // Under it.
    EXPECT_NE(r.Reach(kFloorLo, kFloorHi, 10), 0u);
    EXPECT_TRUE(r.used(0));
}

TEST(ShadowReach, ALevelSunThrowsShadowsAcrossTheWholeBox) {
    RenderView v = TopCamera();
    ShadowReach r;
    Begin(r, v, {1, 0, 0});
    r.AddCaster({-1, 0, -1}, {1, 2, 1}, 1);
    EXPECT_NE(r.Reach({8, 0, -2}, {9, 3, 2}, 2), 0u) << "a wall far down the light";
    EXPECT_EQ(r.Reach({-9, 0, -2}, {-8, 3, 2}, 3), 0u) << "a wall toward the sun";
}

TEST(ShadowReach, OnlyTheFacesTheSunLightsAndTheCameraSeesCount) {
    const Vector3 lo{-1, 0, -1}, hi{1, 2, 1};
    const Vector3 overhead{0, 1, 0};
    EXPECT_EQ(ShadowReach::LitFacesSeen(lo, hi, overhead, {0, 10, 0}), 1 << 3); // the top
    EXPECT_EQ(ShadowReach::LitFacesSeen(lo, hi, overhead, {0, -10, 0}), 0);     // from below: the top is hidden
    EXPECT_EQ(ShadowReach::LitFacesSeen(lo, hi, overhead, {10, 1, 0}), 0);      // the side seen is not lit
    EXPECT_EQ(ShadowReach::LitFacesSeen(lo, hi, Vector3(1, 1, 0), {10, 10, 0}), (1 << 1) | (1 << 3));

    // A thick floor: a caster's shadow on its top ends where the shadow meets the top, not deep inside the slab.
    RenderView v = RenderView::LookAt({0, 3, -12}, {0, 0, -6}, 60.0f, 1.0f, 0.1f, 100.0f);
    ShadowReach r;
    Begin(r, v, Vector3(0, -1, 1));
    r.AddCaster({-0.5f, 0.0f, -8.5f}, {0.5f, 1.0f, -7.5f}, 1);
    const Vector3 slabLo{-10, -6, -10}, slabHi{10, 0, 10};
    int top = ShadowReach::LitFacesSeen(slabLo, slabHi, Vector3(0, 1, -1), {0, 3, -12});
    EXPECT_EQ(top, (1 << 3) | (1 << 4)); // the top, and the front the camera faces
    ShadowReach::Cells onTop = r.Reach(slabLo, slabHi, 0, top);
    ShadowReach::Cells anywhere = r.Reach(slabLo, slabHi, 0);
    EXPECT_NE(onTop, 0u);
    EXPECT_EQ(onTop & ~anywhere, 0u);
    EXPECT_LT(std::popcount(onTop), std::popcount(anywhere));
}

TEST(ShadowReach, TheScreenCellsOfABox) {
    RenderView v = TopCamera();
    ShadowReach r;
    Begin(r, v, {0, -1, 0});
    EXPECT_EQ(ShadowReach::CellsOf(-1, -1, 1, 1), ~ShadowReach::Cells{0});
    EXPECT_EQ(ShadowReach::CellsOf(1.5f, -1, 2, 1), 0u);
    EXPECT_EQ(ShadowReach::CellsOf(-0.99f, -0.99f, -0.98f, -0.98f), ShadowReach::Cell(0, 0));
    EXPECT_EQ(r.Covered({-1, 30, -1}, {1, 31, 1}), 0u) << "behind the camera";
    // A floor reaching under the camera and behind it covers the whole screen.
    EXPECT_EQ(r.Covered({-100, -1, -100}, {100, 0, 100}), ~ShadowReach::Cells{0});
    ShadowReach::Cells straddling = r.Covered({-1, 19, -1}, {1, 25, 1});
    EXPECT_NE(straddling, 0u);
}
