// The eye-bot's decisions from a fixed screen: where guidance on screen turns the stick, the turn-aside at a
// wall, the buttons it presses and when it strikes.
#include "qa/EyeBotBrain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kLook = 0.25; // the bot decides every quarter second

// A 1280 x 720 screen with the mouse drawn low in the middle, the view looking along +z.
EyeView Screen() {
    EyeView v;
    v.screen = Vector2(1280.0f, 720.0f);
    v.mouseAt = Vector2(640.0f, 250.0f);
    v.mouse = Vector2(0.0f, 0.0f);
    return v;
}

// The stick's direction, degrees from straight ahead (positive to the right).
float StickBearing(const EyeDecision& d) {
    return std::atan2(d.stick.x, d.stick.y) * Mathf::Rad2Deg;
}

float Turned(float from, float to) {
    float d = to - from;
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}
} // namespace

TEST(EyeBotBrainTest, GuidanceOnScreenTurnsTheStickTowardIt) {
    struct Case {
        const char* what;
        EyeView view;
        float minBearing, maxBearing;
    };
    EyeView leftEdge = Screen();
    leftEdge.markers = {{Vector2(20.0f, 300.0f), 14.0f}};
    EyeView rightHigh = Screen();
    rightHigh.markers = {{Vector2(1000.0f, 650.0f), 30.0f}};
    EyeView ahead = Screen();
    ahead.markers = {{Vector2(640.0f, 600.0f), 20.0f}};
    EyeView nearestWins = Screen();
    nearestWins.markers = {{Vector2(1260.0f, 300.0f), 40.0f}, {Vector2(20.0f, 300.0f), 6.0f}};
    EyeView arrowLeft = Screen(); // the goal pointer at the left edge, its arrow turned to point left
    arrowLeft.pointerAt = Vector2(80.0f, 400.0f);
    arrowLeft.pointerAngle = 90.0f;
    EyeView arrowBehind = Screen(); // pointing down and to the right: the goal is behind, turn about to the right
    arrowBehind.pointerAt = Vector2(900.0f, 230.0f);
    arrowBehind.pointerAngle = -150.0f;
    EyeView pointerOver = Screen(); // over the goal it points down at it: walk to where it is
    pointerOver.pointerAt = Vector2(400.0f, 490.0f);
    pointerOver.pointerAngle = 180.0f;
    EyeView trail = Screen(); // the trail wins over a marker; the camera looks along +x, the trail goes to +z
    trail.cameraYaw = 90.0f;
    trail.route = {Vector2(0.0f, 0.5f), Vector2(0.0f, 2.0f), Vector2(0.0f, 4.0f)};
    trail.markers = {{Vector2(1260.0f, 300.0f), 10.0f}};
    EyeView trailObjects = Screen(); // the first point far enough ahead is the one followed
    trailObjects.route = {Vector2(0.3f, 0.3f), Vector2(2.0f, 2.0f), Vector2(-4.0f, 4.0f)};
    const Case cases[] = {
        {"a marker at the left edge turns it hard left", leftEdge, -95.0f, -80.0f},
        {"a marker up and right turns it right", rightHigh, 20.0f, 60.0f},
        {"a marker straight up the screen goes straight on", ahead, -1.0f, 1.0f},
        {"of two markers the one with the smaller distance", nearestWins, -95.0f, -80.0f},
        {"an edge arrow pointing left", arrowLeft, -91.0f, -89.0f},
        {"an arrow pointing behind turns about, not back", arrowBehind, 119.0f, 121.0f},
        {"the pointer over the goal", pointerOver, -50.0f, -35.0f},
        {"the trail relative to the camera", trail, -91.0f, -89.0f},
        {"the trail's first point at least a step ahead", trailObjects, 44.0f, 46.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EyeBotBrain brain;
        EyeDecision d = brain.Decide(c.view, 0.0);
        EXPECT_NEAR(glm::length(d.stick), 1.0f, 1e-4f);
        EXPECT_GE(StickBearing(d), c.minBearing);
        EXPECT_LE(StickBearing(d), c.maxBearing);
        EXPECT_EQ(d.tap, "");
    }
}

TEST(EyeBotBrainTest, NothingOnScreenLeavesTheStickAlone) {
    EyeBotBrain brain;
    EyeDecision d = brain.Decide(Screen(), 0.0);
    EXPECT_EQ(d.stick, Vector2(0.0f));
    EXPECT_EQ(d.tap, "");
}

TEST(EyeBotBrainTest, TheLastGuidedWayIsWalkedOnBrieflyWhenTheMarkerGoesOut) {
    EyeBotBrain brain;
    EyeView v = Screen();
    v.markers = {{Vector2(20.0f, 300.0f), 2.0f}};
    float guided = StickBearing(brain.Decide(v, 0.0));
    v.markers.clear();
    v.mouse = Vector2(-1.0f, 0.0f);
    EXPECT_NEAR(StickBearing(brain.Decide(v, kLook)), guided, 1e-3f);
    v.mouse = Vector2(-3.0f, 0.0f);
    EXPECT_EQ(brain.Decide(v, 4 * kLook).stick, Vector2(0.0f));
    EXPECT_EQ(brain.stuck(), 0);
}

TEST(EyeBotBrainTest, NoHeadwayForASecondTurnsItAsideThenBackToTheMarker) {
    int left = 0, right = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        EyeBotBrain brain(seed);
        EyeView v = Screen();
        v.markers = {{Vector2(640.0f, 600.0f), 20.0f}}; // straight ahead, behind a wall: the mouse stays put
        double t = 0.0;
        for (; t < 1.0 - 1e-9; t += kLook) EXPECT_NEAR(StickBearing(brain.Decide(v, t)), 0.0f, 1e-3f);
        EXPECT_EQ(brain.stuck(), 0) << "less than a second without headway is no wall yet";
        float turn = StickBearing(brain.Decide(v, t));
        EXPECT_EQ(brain.stuck(), 1);
        EXPECT_GE(std::fabs(turn), 60.0f);
        EXPECT_LE(std::fabs(turn), 90.0f);
        EXPECT_FLOAT_EQ(turn, brain.lastTurn());
        (turn < 0.0f ? left : right)++;
        // It walks that way (the mouse moving now) for one to two seconds, holding its ground heading while the
        // camera swings round, then follows the marker again.
        double walked = 0.0;
        for (int i = 1; i <= 12; ++i) {
            v.mouse += Vector2(0.5f, 0.0f);
            v.cameraYaw = 10.0f * static_cast<float>(i);
            EyeDecision d = brain.Decide(v, t + i * kLook);
            if (std::fabs(StickBearing(d)) < 1e-3f) break;
            EXPECT_NEAR(Turned(v.cameraYaw, turn), StickBearing(d), 1e-3f);
            walked = i * kLook;
        }
        EXPECT_GE(walked, 0.75);
        EXPECT_LE(walked, 2.0);
        EXPECT_EQ(brain.stuck(), 1);
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    // The same seed turns the same way.
    EyeBotBrain a(7), b(7);
    EyeView v = Screen();
    v.markers = {{Vector2(640.0f, 600.0f), 20.0f}};
    for (double t = 0.0; t <= 1.0; t += kLook) EXPECT_EQ(a.Decide(v, t).stick, b.Decide(v, t).stick);
}

TEST(EyeBotBrainTest, PressingAButtonOrStrikingIsNotBeingStuck) {
    EyeBotBrain brain;
    EyeView v = Screen();
    v.markers = {{Vector2(640.0f, 600.0f), 20.0f}};
    v.action = "EatBtn";
    for (double t = 0.0; t < 3.0; t += kLook) brain.Decide(v, t);
    EXPECT_EQ(brain.stuck(), 0);
}

TEST(EyeBotBrainTest, ButtonsAndEnemiesOnScreen) {
    struct Case {
        const char* what;
        const char* action;
        const char* weapon;
        bool goalIsEnemy;
        float enemyMetres; // < 0: no enemy drawn
        const char* tap;
        float minBearing, maxBearing; // of the stick; both 0 with a centred stick
    };
    // The marker is to the right, the enemy to the left.
    const Case cases[] = {
        {"an action button is pressed standing still", "PickBtn", "", false, -1.0f, "PickBtn", 0.0f, 0.0f},
        {"the action button before a fight", "EatBtn", "Stickbtn", true, 2.0f, "EatBtn", 0.0f, 0.0f},
        {"armed, an enemy within 3 m is struck", "", "Stickbtn", false, 2.5f, "Stickbtn", -95.0f, -60.0f},
        {"with the knife too", "", "KnifeBtn", false, 3.0f, "KnifeBtn", -95.0f, -60.0f},
        {"unarmed, no strike: it follows the marker", "", "", true, 2.0f, "", 60.0f, 95.0f},
        {"armed, an enemy at 5 m is not struck", "", "Stickbtn", false, 5.0f, "", 60.0f, 95.0f},
        {"armed, the enemy the goal and within 8 m: turned to", "", "KnifeBtn", true, 7.5f, "", -95.0f, -60.0f},
        {"the enemy the goal but 10 m off: the marker", "", "KnifeBtn", true, 10.0f, "", 60.0f, 95.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EyeBotBrain brain;
        EyeView v = Screen();
        v.markers = {{Vector2(1260.0f, 260.0f), 12.0f}};
        v.action = c.action;
        v.weapon = c.weapon;
        v.goalIsEnemy = c.goalIsEnemy;
        if (c.enemyMetres >= 0.0f) v.enemies = {{Vector2(300.0f, 260.0f), c.enemyMetres}};
        EyeDecision d = brain.Decide(v, 0.0);
        EXPECT_EQ(d.tap, c.tap);
        if (c.minBearing == 0.0f && c.maxBearing == 0.0f) {
            EXPECT_EQ(d.stick, Vector2(0.0f));
        } else {
            EXPECT_GE(StickBearing(d), c.minBearing);
            EXPECT_LE(StickBearing(d), c.maxBearing);
        }
    }
}

TEST(EyeBotBrainTest, ATrapSeenCloseAheadIsSteppedRound) {
    struct Case {
        const char* what;
        Vector2 trap;
        float minTurn, maxTurn; // how far the stick turns off the marker straight ahead, degrees (+ right)
    };
    const Case cases[] = {
        {"dead ahead, near: passed to one side", {0.0f, 2.5f}, 45.0f, 90.0f},
        {"ahead and a little left: passed on the right", {-0.8f, 3.0f}, 40.0f, 90.0f},
        {"ahead and a little right: passed on the left", {0.8f, 3.0f}, -90.0f, -40.0f},
        {"far ahead: not yet", {0.0f, 8.0f}, -1.0f, 1.0f},
        {"well to the side: no matter", {3.0f, 1.0f}, -1.0f, 1.0f},
        {"behind: no matter", {0.0f, -2.0f}, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EyeView v = Screen();
        v.markers = {{Vector2(640.0f, 600.0f), 20.0f}};
        v.traps = {c.trap};
        EyeBotBrain brain;
        float turn = StickBearing(brain.Decide(v, 0.0));
        EXPECT_GE(std::fabs(turn) < 1e-3f ? 0.0f : turn, c.minTurn);
        EXPECT_LE(turn, c.maxTurn);
    }
}
