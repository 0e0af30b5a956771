// The route to the current goal in the real gameplay scene: along the navigation mesh round the hedge, walls,
// furniture and armed traps, through doors; re-planned in game time and on a new goal; drawn on the floor by dots
// that fade before the goal and that the camera's sight tests never see; reported in the Goal snapshot record.
#include "state/GameTestSupport.h"

#include "actors/GoalRoute.h"
#include "actors/LevelGoal.h"
#include "actors/RouteTrail.h"
#include "level/GamePlayHandler.h"
#include "platform/core/DrawnSolids.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
// Things the mouse cannot step over stand taller than this above the route.
constexpr float kMouseHeight = 0.5f;
// How close to a trap no route point comes where there is a way round.
constexpr float kTrapMargin = 0.25f;

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A static solid of the house the route may not pass through.
struct Solid {
    std::string name;
    ShapeDesc shape;
    Vector3 position;
    Quaternion inverse;
    bool Contains(const Vector3& p) const {
        Vector3 l = inverse * (p - position);
        switch (shape.kind) {
        case ShapeKind::Box: {
            // A hair inside, so a route along a wall does not count as through it.
            Vector3 h = shape.halfExtents - Vector3(0.05f);
            return std::fabs(l.x) < h.x && std::fabs(l.y) < h.y && std::fabs(l.z) < h.z;
        }
        case ShapeKind::Sphere: return glm::length(l) < shape.radius - 0.05f;
        case ShapeKind::Capsule: {
            float half = std::max(0.0f, shape.height * 0.5f - shape.radius);
            Vector3 axis(0.0f, std::clamp(l.y, -half, half), 0.0f);
            return glm::length(l - axis) < shape.radius - 0.05f;
        }
        default: return false;
        }
    }
};

std::vector<Solid> HouseSolids() {
    std::vector<Solid> out;
    for (Collider* c : FindObjectsOfType<Collider>()) {
        // Moving bodies (the mouse, the enemies) are not the house.
        if (!c->isActiveAndEnabled() || c->isTrigger || c->attachedRigidbody()) continue;
        Solid s;
        s.name = c->gameObject().name;
        Quaternion rot;
        if (!c->WorldShape(s.shape, s.position, rot) || s.shape.kind == ShapeKind::Mesh) continue;
        s.inverse = glm::inverse(rot);
        out.push_back(s);
    }
    return out;
}

struct Trap {
    std::string name;
    Vector3 center;
    Quaternion inverse;
    Vector3 half;
    bool Near(const Vector3& p, float margin) const {
        Vector3 l = inverse * (p - center);
        return std::fabs(l.x) < half.x + margin && std::fabs(l.z) < half.z + margin;
    }
};

// Whether a leg of `route` passes within `margin` of the trap.
bool RunsOver(const Trap& t, const std::vector<Vector3>& route, float margin) {
    for (size_t i = 1; i < route.size(); ++i)
        for (int k = 0; k <= 40; ++k)
            if (t.Near(route[i - 1] + (route[i] - route[i - 1]) * (static_cast<float>(k) / 40.0f), margin)) return true;
    return false;
}

std::vector<Trap> ArmedTraps(GamePlayHandler& gp) {
    std::vector<Trap> out;
    if (!gp.currentLevel()->HaveMouseTraps || !gp.MouseTraps || !gp.MouseTraps->activeInHierarchy()) return out;
    for (auto& t : gp.MouseTraps->children()) {
        auto* box = t->GetComponent<BoxCollider>();
        if (!t->activeInHierarchy() || !box) continue;
        Quaternion rot = t->transform().rotation();
        out.push_back(
            {t->name, t->transform().TransformPoint(box->center), glm::inverse(rot), Vector3(box->size) * 0.5f});
    }
    return out;
}

class Route : public gametest::GameTest {
protected:
    void Open(int level) {
        gp = OpenGamePlayInPlay(level);
        ASSERT_NE(gp, nullptr);
        ASSERT_TRUE(gp->Player->activeSelf());
        ASSERT_NE(GoalRoute::instance.get(), nullptr);
    }
    static GoalRoute& Planner() { return *GoalRoute::instance; }
    static const std::vector<Vector3>& Points() { return GoalRoute::instance->points(); }
    Vector3 Mouse() const { return gp->Player->transform().position(); }
    GamePlayHandler* gp = nullptr;
};

struct RouteCase {
    const char* name;
    int level;
    bool caveDoor; // the items collected first, so that the closed cave door is the goal
};
} // namespace

class RouteToTheFirstGoal : public Route, public ::testing::WithParamInterface<RouteCase> {};

// The route to the level's first goal: from beside the mouse to the goal (or the reachable point nearest it) in
// steps of at most 2 m, never through a solid of the house at the mouse's height, and clear of armed traps.
TEST_P(RouteToTheFirstGoal, LeadsRoundTheHouseToTheGoal) {
    const RouteCase& c = GetParam();
    Open(c.level);
    if (c.caveDoor) {
        for (auto& item : gp->currentLevel()->Pickables) item->SetActive(false);
        Frames(2);
        ASSERT_EQ(LevelGoal::instance->kind, LevelGoal::Kind::Door);
    }
    GameObject* goal = LevelGoal::instance->target.get();
    ASSERT_NE(goal, nullptr);
    const std::vector<Vector3> route = Points();
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(Planner().plannedFor(), goal);
    EXPECT_LE(Flat(route.front(), Mouse()), 3.0f) << "the first point is beside the mouse";
    for (size_t i = 1; i < route.size(); ++i) EXPECT_LE(glm::length(route[i] - route[i - 1]), 2.0f) << "step " << i;
    Vector3 target = LevelGoal::Point(*goal);
    EXPECT_LE(Flat(route.back(), target), 2.5f) << goal->name << ": the route ends at the goal";

    std::vector<Solid> solids = HouseSolids();
    std::vector<Trap> traps = ArmedTraps(*gp);
    for (size_t i = 1; i < route.size(); ++i) {
        const Vector3 a = route[i - 1], b = route[i];
        for (int k = 0; k <= 20; ++k) {
            Vector3 p = a + (b - a) * (static_cast<float>(k) / 20.0f);
            Vector3 body = p + Vector3(0.0f, kMouseHeight, 0.0f);
            for (const Solid& s : solids)
                EXPECT_FALSE(s.Contains(body))
                    << "leg " << i << " runs through " << s.name << " at (" << body.x << ", " << body.z << ")";
            for (const Trap& t : traps)
                EXPECT_FALSE(t.Near(p, k == 0 ? kTrapMargin : 0.0f)) << "leg " << i << " runs over " << t.name;
        }
    }
    if (gp->currentLevel()->HaveMouseTraps) {
        EXPECT_FALSE(traps.empty()) << "the level arms its traps; the check above saw them";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RouteToTheFirstGoal,
                         ::testing::Values(RouteCase{"Level0", 0, false}, RouteCase{"Level1", 1, false},
                                           RouteCase{"Level2", 2, false}, RouteCase{"Level3", 3, false},
                                           RouteCase{"Level4", 4, false}, RouteCase{"Level4CaveDoor", 4, true},
                                           RouteCase{"Level5", 5, false}, RouteCase{"Level6", 6, false},
                                           RouteCase{"Level7", 7, false}, RouteCase{"Level8", 8, false},
                                           RouteCase{"Level9", 9, false}),
                         [](const ::testing::TestParamInfo<RouteCase>& c) { return std::string(c.param.name); });

// A goal straight across an armed trap: the route steps round the trap where the floor leaves room, though the
// way over it is shorter.
TEST_F(Route, StepsRoundAnArmedTrapThatLiesOnTheWay) {
    Open(9);
    std::vector<Trap> traps = ArmedTraps(*gp);
    ASSERT_FALSE(traps.empty());
    auto& items = gp->currentLevel()->Pickables;
    ASSERT_FALSE(items.empty());
    for (size_t i = 1; i < items.size(); ++i) items[i]->SetActive(false);
    int tried = 0;
    for (const Trap& t : traps)
        for (int turn = 0; turn < 8; ++turn) {
            SCOPED_TRACE(t.name + " from " + std::to_string(45 * turn) + " degrees");
            Vector3 across = QuaternionEuler(0.0f, 45.0f * static_cast<float>(turn), 0.0f) * Vector3(0.0f, 0.0f, 1.0f);
            NavMeshHit a, b;
            // Only where both ends stand on open floor and the shortest way runs over the trap.
            if (!NavMesh::SamplePosition(t.center - across * 2.5f, a, 0.3f) ||
                !NavMesh::SamplePosition(t.center + across * 2.5f, b, 0.3f))
                continue;
            std::vector<Vector3> plain;
            bool joined = false;
            if (!NavMesh::CalculatePath(a.position, b.position, plain, {}, &joined) || !joined ||
                !RunsOver(t, plain, 0.0f))
                continue;
            ++tried;
            gp->Player->transform().SetPosition(a.position + Vector3(0.0f, 0.1f, 0.0f));
            items[0]->transform().SetPosition(b.position + Vector3(0.0f, 0.3f, 0.0f));
            Seconds(0.3); // past the next plan, whatever the last one was for
            ASSERT_EQ(LevelGoal::instance->target.get(), items[0].get());
            const std::vector<Vector3>& route = Points();
            ASSERT_GE(route.size(), 2u);
            EXPECT_LE(Flat(route.back(), b.position), 0.5f);
            for (size_t i = 0; i < route.size(); ++i) EXPECT_FALSE(t.Near(route[i], kTrapMargin)) << "point " << i;
            EXPECT_FALSE(RunsOver(t, route, 0.0f));
        }
    EXPECT_GT(tried, 0) << "no trap with open floor on both sides";
}

TEST_F(Route, IsPlannedAgainFourTimesAGameSecondAndAtOnceForANewGoal) {
    Open(1);
    int before = Planner().plans();
    Seconds(1.0);
    EXPECT_GE(Planner().plans() - before, 4);

    GameObject* first = LevelGoal::instance->target.get();
    ASSERT_NE(first, nullptr);
    first->SetActive(false);
    Frames(1);
    GameObject* next = LevelGoal::instance->target.get();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, first);
    EXPECT_EQ(Planner().plannedFor(), next) << "planned in the frame the goal changed";
    ASSERT_FALSE(Points().empty());
    EXPECT_LE(Flat(Points().back(), LevelGoal::Point(*next)), 2.5f);
}

// Between plans the points the mouse has walked past drop off, so the first is always the next one ahead.
TEST_F(Route, TheFirstPointStaysAheadOfAWalkingMouse) {
    Open(2);
    for (int f = 0; f < 90; ++f) {
        ASSERT_GE(Points().size(), 2u);
        // Walk the mouse along its route, a run's step a frame.
        Vector3 to = Points()[0], at = Mouse();
        Vector3 step = to - at;
        step.y = 0.0f;
        float len = glm::length(step);
        if (len > 0.13f) step *= 0.13f / len;
        gp->Player->transform().SetPosition(at + step);
        Frames(1);
        if (Flat(Mouse(), at + step) > 0.5f) continue; // the game put the mouse somewhere else this frame
        const Vector3 a = Points()[0], b = Points()[1];
        Vector3 ahead = b - a, from = Mouse() - a;
        EXPECT_LE(ahead.x * from.x + ahead.z * from.z, 0.0f) << "frame " << f << ": the first point is behind";
        EXPECT_LE(Flat(a, Mouse()), 3.0f) << "frame " << f;
    }
}

// The dots within 2 m of the route's end are fainter, the last ones gone; farther on they are solid.
TEST_F(Route, TheTrailFadesOverTheLastTwoMetres) {
    Open(0);
    ASSERT_NE(Planner().trail.get(), nullptr);
    RouteTrail& trail = *Planner().trail;
    // The mouse some 8 m before the end of its route, so the whole rest of it is drawn.
    ASSERT_GE(Points().size(), 2u);
    float back = 0.0f;
    size_t at = Points().size() - 1;
    while (at > 0 && back < 8.0f) {
        back += glm::length(Points()[at] - Points()[at - 1]);
        --at;
    }
    gp->Player->transform().SetPosition(Points()[at] + Vector3(0.0f, 0.1f, 0.0f));
    Seconds(0.3);
    ASSERT_GT(trail.shown(), 5);
    const Vector3 end = Points().back();
    int solid = 0, faint = 0;
    for (int i = 0; i < trail.shown(); ++i) {
        const RouteTrail::Dot& d = trail.dots()[static_cast<size_t>(i)];
        ASSERT_TRUE(d.object->activeSelf());
        float alpha = d.core->material.color.a;
        float left = Flat(d.object->transform().position(), end); // no more than what is left along the route
        EXPECT_GT(left, 0.05f) << "no dot drawn at the end itself";
        if (left < 2.0f - 0.05f) {
            EXPECT_LT(alpha, 1.0f) << "dot " << i << " is " << left << " m from the end";
            ++faint;
        } else if (alpha >= 1.0f) {
            ++solid;
        }
    }
    EXPECT_GT(faint, 0);
    EXPECT_GT(solid, 0);
    for (int i = trail.shown(); i < static_cast<int>(trail.dots().size()); ++i)
        EXPECT_FALSE(trail.dots()[static_cast<size_t>(i)].object->activeSelf());
}

// The trail is flat paint: unlit, no shadow, nothing to bump into, and not among the solids the camera keeps clear
// of or fades; it goes when no goal is current.
TEST_F(Route, TheTrailIsPaintOnTheFloorOutOfTheCamerasSight) {
    Open(9);
    RouteTrail& trail = *Planner().trail;
    ASSERT_GT(trail.shown(), 0);
    for (int i = 0; i < trail.shown(); ++i) {
        const RouteTrail::Dot& d = trail.dots()[static_cast<size_t>(i)];
        for (MeshRenderer* r : {d.core.get(), d.rim.get()}) {
            EXPECT_TRUE(r->material.unlit);
            EXPECT_FALSE(r->castShadows);
            EXPECT_FALSE(r->solid);
            EXPECT_EQ(r->gameObject().GetComponent<Collider>(), nullptr);
        }
        EXPECT_EQ(d.object->GetComponent<Collider>(), nullptr);
    }
    DrawnSolids solids;
    solids.Gather();
    for (const DrawnSolids::Shape& s : solids.shapes())
        for (const GameObject* go = &s.renderer->gameObject(); go; go = go->parent())
            EXPECT_NE(go, &trail.gameObject()) << s.renderer->gameObject().name << " is a drawn solid";

    gp->Player->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(trail.shown(), 0);
}

// `Goal.route` holds the shown points as [x, z] pairs, empty when no route shows.
TEST_F(Route, TheGoalRecordListsTheRoutesPoints) {
    Open(3);
    nlohmann::json route = Snapshot::Take()["Goal"]["route"];
    ASSERT_TRUE(route.is_array());
    ASSERT_EQ(route.size(), Points().size());
    for (size_t i = 0; i < route.size(); ++i) {
        ASSERT_EQ(route[i].size(), 2u);
        EXPECT_FLOAT_EQ(route[i][0].get<float>(), Points()[i].x);
        EXPECT_FLOAT_EQ(route[i][1].get<float>(), Points()[i].z);
    }
    gp->Player->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Snapshot::Take()["Goal"]["route"].empty());
}
