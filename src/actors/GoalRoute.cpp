/*
 * Keeps a floor route from the mouse to the current goal as a list of points and hands it to the
 * trail. Update reads LevelGoal, then clears the route, plans a new one or trims the old. Plan
 * collects trap costs, gets corners from the navigation mesh, splits the long legs and trims the
 * front. A null goal_ means nothing is planned, so the next goal gets its route at once.
 */
#include "actors/GoalRoute.h"

#include "actors/LevelGoal.h"
#include "actors/RouteTrail.h"
#include "level/GamePlayHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

namespace {
// Plans for a moved mouse or goal come no closer together than this (scaled seconds).
constexpr float kSoonest = 0.05f;

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
} // namespace

void GoalRoute::Awake() {
    ClaimInstance(instance, *this);
}

void GoalRoute::OnDisable() {
    Clear();
}

void GoalRoute::Clear() {
    points_.clear();
    goal_.reset();
    if (trail) trail->Hide();
}

void GoalRoute::Update() {
    auto* gp = GamePlayHandler::instance.get();
    LevelGoal* level = LevelGoal::instance.get();
    GameObject* goal = level ? level->target.get() : nullptr;
    if (!gp || !gp->Player || !gp->Player->activeInHierarchy() || !goal) {
        if (goal_ || !points_.empty()) Clear();
        return;
    }
    const Vector3 mouse = gp->Player->transform().position();
    sincePlan_ += Time::deltaTime();
    // A mouse put somewhere else or gone far off the route, or a goal moved well away, gets a new route soon.
    bool moved = sincePlan_ > kSoonest && ((!points_.empty() && Flat(points_.front(), mouse) > strayAt) ||
                                           Flat(LevelGoal::Point(*goal), goalPoint_) > strayAt);
    if (goal != goal_.get() || sincePlan_ + 1e-4f >= replanEvery || moved) {
        Plan(*goal, mouse);
    } else if (DropPassed(mouse) && trail) {
        trail->Show(points_);
    }
}

void GoalRoute::Plan(GameObject& goal, const Vector3& mouse) {
    // The cadence holds in game time whatever the frame step: the part of a period already gone is kept.
    const float over = sincePlan_ - replanEvery;
    // With replanEvery at 0.25, a plan at 0.27 starts the next count at 0.02. A plan made early,
    // for a new goal or a whole extra period late starts it at zero.
    sincePlan_ = goal_.get() == &goal && over > -1e-4f && over < replanEvery ? std::max(0.0f, over) : 0.0f;
    ++plans_;
    goal_ = Ref<GameObject>(&goal);
    costs_.volumes.clear();
    costs_.clearance = trapClearance;
    if (auto* gp = GamePlayHandler::instance.get()) TrapCosts(*gp, trapCost, costs_);
    points_.clear();
    goalPoint_ = LevelGoal::Point(goal);
    // When CalculatePath returns false, points_ stays empty but goal_ is set, so the next try
    // waits for the cadence or a moved goal instead of running every frame.
    if (NavMesh::CalculatePath(mouse, goalPoint_, corners_, costs_)) Resample(corners_, spacing, points_);
    DropPassed(mouse);
    if (trail) trail->Show(points_);
}

bool GoalRoute::DropPassed(const Vector3& mouse) {
    size_t drop = 0;
    while (points_.size() - drop >= 2) {
        const Vector3 &a = points_[drop], &b = points_[drop + 1];
        Vector3 ahead = b - a, from = mouse - a;
        // Positive once the mouse is beyond a in the direction of b, however far to the side. With
        // a at x 0, b at x 1.5 and the mouse at x 0.2 it is 0.3, so a goes.
        bool passed = ahead.x * from.x + ahead.z * from.z > 0.0f;
        if (!passed && Flat(mouse, a) > reached) break;
        ++drop;
    }
    if (drop == 0) return false;
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(drop));
    return true;
}

void GoalRoute::Resample(const std::vector<Vector3>& corners, float step, std::vector<Vector3>& out) {
    out.clear();
    if (corners.empty()) return;
    out.push_back(corners[0]);
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector3 a = corners[i - 1], b = corners[i];
        float len = glm::length(b - a);
        // A leg of 4 with a step of 1.5 makes 3 parts: points at 1.33 and 2.67, then b. A
        // zero-length leg adds nothing.
        int parts = step > 0.0f ? static_cast<int>(std::ceil(len / step)) : 1;
        for (int k = 1; k < parts; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / parts));
        if (len > 1e-4f) out.push_back(b);
    }
}

// Appends to costs.volumes without emptying it, so the caller clears it first, as Plan does.
void GoalRoute::TrapCosts(GamePlayHandler& gp, float cost, NavQueryCosts& costs) {
    Levels* level = gp.currentLevel();
    GameObject* traps = gp.MouseTraps.get();
    if (!level || !level->HaveMouseTraps || !traps || !traps->activeInHierarchy()) return;
    for (auto& t : traps->children()) {
        if (!t->activeInHierarchy()) continue;
        auto* box = t->GetComponent<BoxCollider>();
        if (!box) continue;
        const Transform& tr = t->transform();
        NavCostVolume v;
        v.rotation = tr.rotation();
        v.center = tr.TransformPoint(box->center);
        // A mirrored scale is negative, and half extents must not be.
        v.halfExtents = glm::abs(box->size * tr.lossyScale()) * 0.5f;
        v.cost = cost;
        costs.volumes.push_back(v);
    }
}
