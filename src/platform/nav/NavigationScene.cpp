/*
 * Keeps the current navigation mesh with the agents and obstacles registered on it, and updates
 * them once per Navigation phase. Each tick carves the obstacles first and steps the agents
 * second, so agents move on tiles that already match the obstacles. A replaced mesh or rebuilt
 * tiles raise the generation. Two further hooks, at the end of a frame and at the next input, work
 * as a pair to drop a mesh whose scene has been replaced.
 */
#include "platform/nav/NavigationScene.h"

#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshObstacle.h"

#include <algorithm>

NavigationScene::NavigationScene()
    : tick_(EnginePhase::Navigation, HookOrder::kNavAgents, [] { NavigationScene::Get().Tick(); }),
      endOfFrame_(EnginePhase::EndOfFrame, HookOrder::kNavLoadNote,
                  [] {
                      // With a load pending and the generation at 5 here, an input hook that finds
                      // the load done and still 5 knows that no bake came in between and drops the
                      // mesh. Had a builder called SetMesh, the count would be 6 and the mesh
                      // would stay.
                      auto& n = NavigationScene::Get();
                      n.loadPendingAtEnd_ = SceneManager::loadPending();
                      n.generationAtEnd_ = n.generation_;
                  }),
      input_(EnginePhase::Input, HookOrder::kStaleNavMesh, [] {
          auto& n = NavigationScene::Get();
          // A scene replaced the one the mesh was baked for, and its builder did not bake: the mesh is stale.
          if (n.loadPendingAtEnd_ && !SceneManager::loadPending() && n.generation_ == n.generationAtEnd_ && n.mesh_)
              n.SetMesh(nullptr, n.settings_, 0.0);
          n.loadPendingAtEnd_ = false;
      }) {}

NavigationScene::~NavigationScene() = default;

void NavigationScene::Reset() {
    mesh_.reset();
    settings_ = NavMeshBuildSettings{};
    ++generation_;
    lastBakeMs_ = 0.0;
    agents_.clear();
    obstacles_.clear();
    uncarve_.clear();
    recarveAll_ = false;
    loadPendingAtEnd_ = false;
    generationAtEnd_ = 0;
}

void NavigationScene::EnsureHooks() {
    tick_.Ensure();
    endOfFrame_.Ensure();
    input_.Ensure();
}

void NavigationScene::Add(NavMeshAgent& a) {
    // A second entry would step the same agent twice per tick.
    if (std::find(agents_.begin(), agents_.end(), &a) != agents_.end()) return;
    agents_.push_back(&a);
    EnsureHooks();
}

// The list holds plain pointers that Tick follows, so an agent must be taken out before it is
// destroyed.
void NavigationScene::Remove(NavMeshAgent& a) {
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

void NavigationScene::AddObstacle(NavMeshObstacle& o) {
    for (const Carved& c : obstacles_)
        if (c.obstacle == &o) return;
    Carved c;
    c.obstacle = &o;
    obstacles_.push_back(std::move(c));
    EnsureHooks();
}

void NavigationScene::RemoveObstacle(NavMeshObstacle& o) {
    for (auto it = obstacles_.begin(); it != obstacles_.end(); ++it) {
        if (it->obstacle != &o) continue;
        // Only a carved obstacle leaves a place to give back. Its corners widen the next rebuild,
        // while the obstacle itself is no longer among the carves passed to it.
        if (!it->corners.empty()) uncarve_.push_back(std::move(it->corners));
        obstacles_.erase(it);
        return;
    }
}

namespace {
// Compares corner by corner, in order, with a tolerance of 0.02 each. Lists of different length
// differ, so a first set of corners never matches the empty one before it.
bool SamePlace(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (glm::length(a[i] - b[i]) > 0.02f) return false;
    return true;
}
void Grow(Vector3& lo, Vector3& hi, const std::vector<Vector3>& points) {
    for (const Vector3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}
} // namespace

// Gathers the old and new places of whatever changed into one box, lo to hi, and rebuilds the
// tiles there in a single call.
void NavigationScene::CarveObstacles(float dt) {
    if (recarveAll_) {
        // The new mesh was baked without them: carve each where it stands, nothing to give back.
        for (Carved& c : obstacles_) c.corners.clear();
        uncarve_.clear();
        recarveAll_ = false;
    }
    Vector3 lo(INFINITY), hi(-INFINITY);
    for (auto& corners : uncarve_) Grow(lo, hi, corners);
    uncarve_.clear();
    for (Carved& c : obstacles_) {
        const NavMeshObstacle& o = *c.obstacle;
        // An obstacle not carved yet skips the timeToStationary wait below; only moving an
        // existing carve has to wait.
        bool first = c.corners.empty();
        if (!c.lastCorners.empty() && o.center == c.seenCenter && o.size == c.seenSize &&
            o.transform().lastMovedInChain() <= c.seenAt) {
            // Nothing it stands on moved: the corners are last frame's, and an obstacle at rest where it is
            // carved costs no more than this.
            c.stillFor += dt;
            // With timeToStationary 0.5 and frames of 0.25, a moved obstacle is carved anew on its
            // second still frame; until then the mesh keeps the old place.
            if (!first && (SamePlace(c.lastCorners, c.corners) || c.stillFor < o.timeToStationary)) continue;
            Grow(lo, hi, c.corners);
            Grow(lo, hi, c.lastCorners);
            c.corners = c.lastCorners;
            continue;
        }
        std::vector<Vector3> now = o.WorldCorners();
        // A later move anywhere in the transform's chain gets a higher count than this, which ends
        // the shortcut above.
        c.seenAt = Transform::moveCount();
        c.seenCenter = o.center;
        c.seenSize = o.size;
        // lastCorners stays as it was while the difference is within tolerance, so slow drift adds
        // up: at 0.015 a frame in one direction, the second frame is 0.03 away and restarts
        // stillFor.
        if (SamePlace(now, c.lastCorners)) {
            c.stillFor += dt;
        } else {
            c.stillFor = 0.0f;
            c.lastCorners = now;
        }
        if (!first && (SamePlace(now, c.corners) || c.stillFor < o.timeToStationary)) continue;
        // The old place must be rebuilt to become walkable again, the new one to be cut out. On a
        // first carve the old list is empty and adds nothing.
        Grow(lo, hi, c.corners);
        Grow(lo, hi, now);
        c.corners = std::move(now);
    }
    // The box is still inverted, INFINITY to -INFINITY, if nothing changed. Without a mesh the
    // corners recorded above do no harm, as SetMesh has them cleared before the next carve.
    if (!(lo.x <= hi.x) || !mesh_) return;
    std::vector<NavCarve> carves;
    // Includes obstacles that did not change, since they may stand in the tiles being rebuilt.
    for (const Carved& c : obstacles_)
        if (!c.corners.empty()) carves.push_back(NavCarve::FromCorners(c.corners));
    if (NavMeshBuilder::RebuildTiles(*mesh_, lo, hi, carves))
        ++generation_; // agents re-place themselves and plan again on the changed tiles
}

void NavigationScene::Tick() {
    float dt = Time::deltaTime();
    CarveObstacles(dt);
    // Agents only move themselves here; none is added or removed while this runs.
    for (size_t i = 0; i < agents_.size(); ++i) agents_[i]->Step(dt);
}

// Takes ownership of the mesh; null drops the current one. Obstacles are carved into a new mesh at
// the next tick, not here.
void NavigationScene::SetMesh(std::unique_ptr<NavMeshData> mesh, const NavMeshBuildSettings& settings, double ms) {
    mesh_ = std::move(mesh);
    recarveAll_ = true;
    settings_ = settings;
    lastBakeMs_ = ms;
    ++generation_;
    EnsureHooks();
}
