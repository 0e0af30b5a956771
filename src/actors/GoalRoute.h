// The way to the level's current goal over the navigation mesh, round the hedge, walls, furniture and the active
// mouse traps, drawn on the floor by a RouteTrail. Planned a few times a game second and whenever the goal
// changes; between plans the points the mouse has passed drop off its front.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMesh.h"

#include <vector>

class GamePlayHandler;
class RouteTrail;

class GoalRoute : public Component {
    HM_COMPONENT(GoalRoute)

public:
    static inline Ref<GoalRoute> instance;

    Ref<RouteTrail> trail;
    float replanEvery = 0.25f;  // scaled seconds
    float spacing = 1.5f;       // most between two route points
    float trapCost = 8.0f;      // a step over an active trap costs this many steps round it
    float trapClearance = 1.0f; // beyond the trap's volume: room for the mouse's body and a corner cut at a run
    float reached = 0.6f;       // a route point this near the mouse is behind it
    float strayAt = 2.5f;       // a mouse this far from the route's first point, or a goal moved this far, plans again

    void Awake() override;
    void Update() override; // after LevelGoal's: it sits on the same object, added after it
    void OnDisable() override;

    // The shown route from the mouse on: the first is the next point to walk to, the last the route's end (the goal,
    // or the reachable mesh point nearest it). Empty when no route shows.
    const std::vector<Vector3>& points() const { return points_; }
    // The goal the route was planned for, and how many plans there have been.
    const GameObject* plannedFor() const { return goal_.get(); }
    int plans() const { return plans_; }

    // `corners` with points added along each leg so that none is longer than `step`.
    static void Resample(const std::vector<Vector3>& corners, float step, std::vector<Vector3>& out);
    // The level's armed traps as volumes a route pays `cost` to cross.
    static void TrapCosts(GamePlayHandler& gp, float cost, NavQueryCosts& costs);

private:
    void Plan(GameObject& goal, const Vector3& mouse);
    // Whether any point went.
    bool DropPassed(const Vector3& mouse);
    void Clear();

    std::vector<Vector3> corners_, points_;
    NavQueryCosts costs_;
    Ref<GameObject> goal_;
    Vector3 goalPoint_{0.0f};
    float sincePlan_ = 0.0f;
    int plans_ = 0;
};
