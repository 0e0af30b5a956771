// Where the play guidance is drawn, as the screen marks say: the trail's dots where the camera draws them, the
// outlined arrows with their fill inside their outline and turned as drawn, the health bar's fill as long as the
// health left; dots behind the house are marked covered.
#include "level/GuidanceMarks.h"

#include "actors/GoalRoute.h"
#include "actors/MouseController.h"
#include "actors/RouteTrail.h"
#include "level/FightHud.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "state/GameTestSupport.h"

#include <algorithm>
#include <cmath>

namespace {
struct Box {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool Holds(Vector2 p, float slack = 0.01f) const {
        return p.x >= x0 - slack && p.x <= x1 + slack && p.y >= y0 - slack && p.y <= y1 + slack;
    }
    bool Holds(const Box& b, float slack = 0.01f) const {
        return Holds(Vector2(b.x0, b.y0), slack) && Holds(Vector2(b.x1, b.y1), slack);
    }
};
Box BoxOf(const ScreenMark::Region& region) {
    Box b;
    for (const auto& polygon : region)
        for (Vector2 p : polygon) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
    return b;
}

std::vector<ScreenMark> Of(const std::string& kind) {
    std::vector<ScreenMark> all, out;
    GuidanceMarks::Collect(all);
    for (auto& m : all)
        if (m.kind == kind) out.push_back(m);
    return out;
}

class GuidanceMarksTest : public gametest::GameTest {
protected:
    void Open(int level) {
        gp = OpenGamePlayInPlay(level);
        ASSERT_NE(gp, nullptr);
        Frames(30);
    }
    GamePlayHandler* gp = nullptr;
};
} // namespace

TEST_F(GuidanceMarksTest, EachDrawnTrailDotIsMarkedWhereTheCameraDrawsIt) {
    Open(0);
    RouteTrail& trail = *GoalRoute::instance->trail;
    ASSERT_GT(trail.shown(), 5);
    std::vector<ScreenMark> dots = Of("trail-dot");
    ASSERT_FALSE(dots.empty());
    const ScreenProjection project = Camera::main()->Projection();
    size_t matched = 0;
    for (int i = 0; i < trail.shown(); ++i) {
        const RouteTrail::Dot& d = trail.dots()[static_cast<size_t>(i)];
        if (d.rim->size.x <= 0.0f) continue; // a speck, not drawn
        const Vector3 s = project(d.object->transform().position());
        if (s.z <= 0.0f || s.x < 0 || s.y < 0 || s.x > Screen::width() || s.y > Screen::height()) continue;
        // Its mark is the one round its centre on screen.
        auto it = std::find_if(dots.begin(), dots.end(),
                               [&](const ScreenMark& m) { return BoxOf(m.fill).Holds(Vector2(s.x, s.y), 0.5f); });
        ASSERT_NE(it, dots.end()) << "dot " << i << " at " << s.x << "," << s.y;
        ++matched;
        if (!it->outline.empty()) {
            // The outline is the rim round the core: its box holds the core's.
            EXPECT_TRUE(BoxOf(it->outline).Holds(BoxOf(it->fill))) << "dot " << i;
            ASSERT_EQ(it->outline.size(), 2u);
        }
    }
    EXPECT_EQ(matched, dots.size()) << "a mark for each dot drawn on screen, and no other";
}

TEST_F(GuidanceMarksTest, ADotBehindTheHouseIsMarkedCovered) {
    Open(0);
    // The yard's route runs to the house's door; turned round, the camera sees the trail through the front wall.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector3 door = GoalRoute::instance->points().back();
    const Vector3 behind = door + glm::normalize(door - gp->Player->transform().position()) * 6.0f;
    cam->transform().SetPosition(behind + Vector3(0.0f, 1.5f, 0.0f));
    cam->transform().LookAt(door);
    std::vector<ScreenMark> dots = Of("trail-dot");
    const bool anyCovered = std::any_of(
        dots.begin(), dots.end(), [](const ScreenMark& m) { return !m.coveredBy.empty() && m.coveredBy != "hud"; });
    EXPECT_TRUE(anyCovered) << dots.size() << " dots, none behind a wall";
}

TEST_F(GuidanceMarksTest, OutlinedArrowsHaveTheirFillInsideTheirOutlineTurnedAsDrawn) {
    Open(0);
    // The tutorial's first hint, the arrow down at the joystick, shows for its first seconds.
    GameObject* arrow = GameObject::Find("JoystickPointerArrow");
    ASSERT_NE(arrow, nullptr);
    std::vector<ScreenMark> marks = Of("tutorial-arrow");
    ASSERT_EQ(marks.size(), 1u);
    const ScreenMark& m = marks[0];
    ASSERT_EQ(m.fill.size(), 1u);
    ASSERT_EQ(m.fill[0].size(), 3u);
    ASSERT_EQ(m.outline.size(), 2u) << "outer triangle and the fill cut out of it";
    const Box outer = BoxOf({m.outline[0]});
    EXPECT_TRUE(outer.Holds(BoxOf(m.fill)));
    // Turned half round, its point is its lowest corner, in the middle.
    const Rect r = arrow->GetComponent<Image>()->screenRect();
    auto lowest =
        *std::min_element(m.outline[0].begin(), m.outline[0].end(), [](Vector2 a, Vector2 b) { return a.y < b.y; });
    EXPECT_NEAR(lowest.x, r.center().x, 0.5f);
    EXPECT_NEAR(outer.y0, r.y, 0.5f);
    EXPECT_NEAR(outer.x1 - outer.x0, r.width, 0.5f) << "the outline fills the arrow's box, as before";
    // The fill is moved in from every side by the outline's width.
    EXPECT_GT(BoxOf(m.fill).y0 - outer.y0, 2.0f);
    EXPECT_GT(outer.y1 - BoxOf(m.fill).y1, 2.0f);
}

TEST_F(GuidanceMarksTest, TheHealthBarsFillIsAsLongAsTheHealthLeft) {
    Open(4);
    auto* mouse = gp->Player->GetComponent<MouseController>();
    ASSERT_NE(mouse, nullptr);
    std::vector<ScreenMark> full = Of("health-bar");
    ASSERT_EQ(full.size(), 1u);
    mouse->Health = 25;
    Frames(1);
    std::vector<ScreenMark> quarter = Of("health-bar");
    ASSERT_EQ(quarter.size(), 1u);
    const Box a = BoxOf(full[0].fill), b = BoxOf(quarter[0].fill);
    EXPECT_NEAR(b.x1 - b.x0, (a.x1 - a.x0) * 0.25f, 1.0f);
    EXPECT_NEAR(b.x0, a.x0, 0.01f);
    // The dark frame round it does not change.
    EXPECT_TRUE(BoxOf(quarter[0].outline).Holds(a));
}
