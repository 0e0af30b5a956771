// Where a box goes to keep clear of the banners: nowhere when it is clear, as little as it can when it is not,
// smaller only when no free part of the screen holds it whole.
#include "monetization/BannerClearance.h"

#include <gtest/gtest.h>

namespace {
TEST(BannerClearanceTest, PlaceKeepsAClearBoxAndMovesOrShrinksOneThatIsNot) {
    const Rect portrait{0, 0, 720, 1280}, square{0, 0, 1024, 768};
    const Rect banner{40, 0, 640, 100}, bigTopLeft{0, 780, 600, 500};
    const Rect squareBanner{170, 0, 683, 107}, squareBig{0, 235, 640, 533};
    struct Case {
        const char* what;
        Rect screen;
        std::vector<Rect> obstacles;
        Rect box;
        float scale;   // expected
        Rect expected; // when scale is 1 and the box must stay or its place is known
        bool checkPlace;
    };
    const std::vector<Case> cases = {
        {"clear stays", portrait, {banner, bigTopLeft}, {100, 300, 300, 200}, 1.0f, {100, 300, 300, 200}, true},
        // Under the big banner's bottom edge: the least move is down, just clear of it.
        {"under the big banner moves down",
         portrait,
         {banner, bigTopLeft},
         {100, 700, 300, 200},
         1.0f,
         {100, 572, 300, 200},
         true},
        // Off the right edge: pulled in by the margin.
        {"off the edge comes back", portrait, {banner}, {600, 500, 300, 200}, 1.0f, {412, 500, 300, 200}, true},
        // Beside the big banner there are 384 pixels, below it 128: shrunk into the right column.
        {"no room whole shrinks", square, {squareBanner, squareBig}, {520, 230, 440, 340}, 368.0f / 440.0f, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float scale = 0.0f;
        Rect r = BannerClearance::Place(c.box, c.screen, c.obstacles, scale);
        EXPECT_NEAR(scale, c.scale, 1e-4f);
        if (c.checkPlace) {
            EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
            EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        }
        EXPECT_NEAR(r.width, c.box.width * scale, 1e-3f);
        EXPECT_NEAR(r.height, c.box.height * scale, 1e-3f);
        EXPECT_TRUE(r.x >= c.screen.x && r.y >= c.screen.y && r.xMax() <= c.screen.xMax() &&
                    r.yMax() <= c.screen.yMax());
        for (const Rect& o : c.obstacles) EXPECT_FALSE(r.Overlaps(o));
    }
}
TEST(BannerClearanceTest, NudgeMovesAMarkerToTheNearestClearPlaceAtFullSize) {
    const Rect screen{0, 0, 1280, 720};
    const Rect bar{1010, 580, 250, 50}, clock{1080, 640, 180, 70};
    struct Case {
        const char* what;
        Rect box;
        std::vector<Rect> obstacles;
        Vector2 expectNear; // the placed centre
    };
    const Case cases[] = {
        {"clear: stays", {600, 300, 90, 90}, {bar, clock}, {645, 345}},
        {"under the health bar: just below it", {1100, 560, 90, 90}, {bar, clock}, {1145, 527}},
        {"past the screen's edge: back inside", {1250, 300, 90, 90}, {bar}, {1227, 345}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float scale = 0.0f;
        Rect r = BannerClearance::Nudge(c.box, screen, c.obstacles, scale);
        EXPECT_FLOAT_EQ(scale, 1.0f);
        EXPECT_FLOAT_EQ(r.width, c.box.width);
        EXPECT_FLOAT_EQ(r.height, c.box.height);
        EXPECT_NEAR(r.center().x, c.expectNear.x, 1.0f);
        EXPECT_NEAR(r.center().y, c.expectNear.y, 1.0f);
        EXPECT_TRUE(screen.Holds(r));
        for (const Rect& o : c.obstacles) EXPECT_FALSE(r.Overlaps(o));
    }
    // No clear place at full size: it falls back to shrinking, as Place does.
    float scale = 1.0f;
    const Rect big{0, 0, 700, 700};
    Rect r = BannerClearance::Nudge(big, screen, {Rect{600, 0, 100, 720}}, scale);
    EXPECT_LT(scale, 1.0f);
    EXPECT_FALSE(r.Overlaps(Rect{600, 0, 100, 720}));
}

// Asked again and again, the memo answers as Nudge does: each change of box, screen or obstacles (one more, one
// fewer, one moved) gives the new answer at once, and going back gives the old one.
TEST(BannerClearanceTest, ANudgeMemoAnswersAsNudgeForEveryChangeOfItsInputs) {
    const Rect screen{0, 0, 1280, 720}, narrow{0, 0, 720, 1280};
    const Rect bar{1010, 580, 250, 50}, clock{1080, 640, 180, 70};
    struct Step {
        const char* what;
        Rect box, screen;
        std::vector<Rect> obstacles;
    };
    const Step steps[] = {
        {"under the bar", {1100, 560, 90, 90}, screen, {bar, clock}},
        {"the same again", {1100, 560, 90, 90}, screen, {bar, clock}},
        {"the box moved", {1120, 600, 90, 90}, screen, {bar, clock}},
        {"an obstacle moved", {1120, 600, 90, 90}, screen, {{1010, 520, 250, 50}, clock}},
        {"one obstacle fewer", {1120, 600, 90, 90}, screen, {clock}},
        {"no obstacle", {1120, 600, 90, 90}, screen, {}},
        {"the screen turned", {680, 600, 90, 90}, narrow, {bar}},
        {"back to the first", {1100, 560, 90, 90}, screen, {bar, clock}},
    };
    BannerClearance::NudgeMemo memo;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        float wantScale = 0.0f, gotScale = 0.0f;
        const Rect want = BannerClearance::Nudge(s.box, s.screen, s.obstacles, wantScale);
        const Rect got = memo.Nudge(s.box, s.screen, s.obstacles, gotScale);
        EXPECT_EQ(got, want);
        EXPECT_EQ(gotScale, wantScale);
    }
}
} // namespace
