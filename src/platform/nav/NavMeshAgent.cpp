#include "platform/nav/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavigationScene.h"

#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

namespace {
// Polygons a path may hold: as many as one search can visit, so no path is cut short.
constexpr int kMaxPath = 4096;
constexpr int kMaxCorners = 16;
// Steering looks only this many corners ahead: string-pulling a long path every frame is what agents pay most.
constexpr int kSteerCorners = 4;
// How far around a destination the nearest mesh point is looked for.
const Vector3 kDestinationReach(5.0f, 5.0f, 5.0f);
// A transform this far from where the agent last put it was moved by game code: the agent follows.
constexpr float kMovedByOthers = 1e-3f;
// Destination changes up to this far follow the path's end along the mesh instead of searching again.
constexpr float kIncrementalReach = 1.0f;
constexpr int kMaxIncrementalMoves = 60;

Vector3 V(const float* p) {
    return Vector3(p[0], p[1], p[2]);
}
float Flat(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
} // namespace

struct NavMeshAgent::State {
    dtPathCorridor corridor;
    bool onMesh = false;
    uint64_t generation = 0;
    bool hasPath = false;
    Vector3 destination{0.0f};
    Vector3 velocity{0.0f};
    Vector3 written{0.0f};
    bool hasWritten = false;
    float remaining = 0.0f;
    bool remainingDirty = false; // worked out when asked for: it costs a string-pull of the path
    int incrementalMoves = 0;
    std::vector<dtPolyRef> scratch; // search results, kept to save an allocation per search
    bool warnedOffMesh = false;
    bool warnedInactive = false;
    bool warnedUnplaced = false;
    bool warnedNoPath = false;
    bool warnedBadInput = false;
    State() { corridor.init(kMaxPath); }
};

NavMeshAgent::NavMeshAgent() : s_(std::make_unique<State>()) {}

NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Component(o), speed(o.speed), angularSpeed(o.angularSpeed), acceleration(o.acceleration),
      stoppingDistance(o.stoppingDistance), autoBraking(o.autoBraking), radius(o.radius), height(o.height),
      baseOffset(o.baseOffset), updatePosition(o.updatePosition), updateRotation(o.updateRotation),
      isStopped(o.isStopped), s_(std::make_unique<State>()) {}

NavMeshAgent::~NavMeshAgent() {
    NavigationScene::Get().Remove(*this);
}

void NavMeshAgent::WarnOnce(bool& flag, const std::string& text) const {
    if (flag) return;
    flag = true;
    Log::Warning(text);
}

void NavMeshAgent::OnEnable() {
    NavigationScene::Get().Add(*this);
    s_->velocity = Vector3(0.0f);
    Place(transform().position() - Vector3(0, baseOffset, 0), true);
}

void NavMeshAgent::OnDisable() {
    NavigationScene::Get().Remove(*this);
    s_->velocity = Vector3(0.0f);
}

void NavMeshAgent::OnDestroy() {
    NavigationScene::Get().Remove(*this);
}

bool NavMeshAgent::Place(const Vector3& where, bool keepPath) {
    State& s = *s_;
    s.onMesh = false;
    s.generation = NavMesh::generation();
    NavMeshData* d = NavMesh::data();
    if (!IsFinite(where)) {
        if (!s.warnedBadInput) {
            s.warnedBadInput = true;
            Log::Error("NavMeshAgent on '" + gameObject().name + "': its position is not finite");
        }
        return false;
    }
    dtPolyRef ref = 0;
    Vector3 nearest;
    float across = std::max(0.5f, 2.0f * std::fabs(radius));
    Vector3 reach(across, std::max(1.0f, std::fabs(height)), across);
    if (!d) {
        WarnOnce(s.warnedOffMesh, "NavMeshAgent on '" + gameObject().name + "': there is no baked NavMesh to walk on");
        s.hasPath = false;
        return false;
    }
    if (!d->FindNearest(where, reach, ref, nearest)) {
        WarnOnce(s.warnedOffMesh, "NavMeshAgent on '" + gameObject().name +
                                      "': failed to place the agent because it is not close enough to the NavMesh");
        s.hasPath = false;
        return false;
    }
    s.warnedOffMesh = false;
    float p[3] = {nearest.x, nearest.y, nearest.z};
    s.corridor.reset(ref, p);
    s.onMesh = true;
    WriteTransform();
    if (keepPath && s.hasPath) {
        if (!Plan(s.destination, false)) s.hasPath = false;
    } else {
        s.hasPath = false;
    }
    s.remainingDirty = true;
    return true;
}

bool NavMeshAgent::Plan(const Vector3& target, bool warn) {
    State& s = *s_;
    NavMeshData* d = NavMesh::data();
    if (!d) return false;
    dtPolyRef endRef = 0;
    Vector3 end;
    // A chased target mostly stays over the polygon the path ends in; otherwise a small search around it, and the
    // wide one only when that finds nothing.
    float across = std::max(0.5f, 2.0f * std::fabs(radius));
    float rise = std::max(1.0f, std::fabs(height));
    if (s.hasPath && d->OverPoly(s.corridor.getLastPoly(), target, rise, end)) {
        endRef = s.corridor.getLastPoly();
    } else if (!d->FindNearest(target, Vector3(across, rise, across), endRef, end) &&
               !d->FindNearest(target, kDestinationReach, endRef, end)) {
        if (warn)
            WarnOnce(s.warnedNoPath, "NavMeshAgent on '" + gameObject().name +
                                         "': no part of the NavMesh is near the destination; no path");
        return false;
    }
    float e[3] = {end.x, end.y, end.z};
    // A target that moved a little along the mesh (a chased mouse) drags the path's end with it; a full search
    // runs when it jumped, when the path ends somewhere else, and every so often to keep the path short.
    if (s.hasPath && s.incrementalMoves < kMaxIncrementalMoves &&
        glm::length(end - s.destination) <= kIncrementalReach &&
        s.corridor.moveTargetPosition(e, &d->query(), &d->filter()) && s.corridor.getLastPoly() == endRef &&
        Flat(V(s.corridor.getTarget()) - end) < 1e-3f) {
        s.destination = end;
        ++s.incrementalMoves;
        return true;
    }
    s.incrementalMoves = 0;
    s.scratch.resize(kMaxPath - 1);
    bool partial = false;
    int n = d->FindPath(s.corridor.getFirstPoly(), V(s.corridor.getPos()), endRef, end, s.scratch.data(),
                        static_cast<int>(s.scratch.size()), partial);
    if (n == 0) {
        if (warn) WarnOnce(s.warnedNoPath, "NavMeshAgent on '" + gameObject().name + "': no path to the destination");
        return false;
    }
    // Out of reach: walk to the reachable point nearest the target.
    if (partial) end = d->ClosestPoint(s.scratch[static_cast<size_t>(n - 1)], end);
    float pe[3] = {end.x, end.y, end.z};
    s.corridor.setCorridor(pe, s.scratch.data(), n);
    s.destination = end;
    s.hasPath = true;
    s.warnedNoPath = false;
    return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    State& s = *s_;
    const std::string who = hasGameObject() ? gameObject().name : std::string("?");
    if (!isActiveAndEnabled()) {
        WarnOnce(s.warnedInactive, "NavMeshAgent on '" + who +
                                       "': SetDestination can only be called on an active agent that has been "
                                       "placed on a NavMesh");
        return false;
    }
    s.warnedInactive = false;
    if (!IsFinite(target)) {
        Log::Error("NavMeshAgent on '" + who + "': SetDestination to a non-finite point ignored");
        return false;
    }
    if (s.generation != NavMesh::generation() || !s.onMesh)
        Place(transform().position() - Vector3(0, baseOffset, 0), true);
    if (!s.onMesh) {
        WarnOnce(s.warnedUnplaced, "NavMeshAgent on '" + who +
                                       "': SetDestination can only be called on an active agent that has been "
                                       "placed on a NavMesh");
        return false;
    }
    s.warnedUnplaced = false;
    if (!Plan(target, true)) return false;
    UpdateRemaining();
    return true;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!IsFinite(position)) {
        Log::Error("NavMeshAgent on '" + gameObject().name + "': Warp to a non-finite point ignored");
        return false;
    }
    s_->hasPath = false;
    s_->velocity = Vector3(0.0f);
    return Place(position, false);
}

void NavMeshAgent::ResetPath() {
    s_->hasPath = false;
    s_->remaining = 0.0f;
}

bool NavMeshAgent::isOnNavMesh() const {
    return isActiveAndEnabled() && s_->onMesh && s_->generation == NavMesh::generation();
}

bool NavMeshAgent::hasPath() const {
    return s_->hasPath;
}

float NavMeshAgent::remainingDistance() const {
    if (!s_->hasPath) return 0.0f;
    if (s_->remainingDirty) UpdateRemaining();
    return s_->remaining;
}

Vector3 NavMeshAgent::velocity() const {
    return s_->velocity;
}

Vector3 NavMeshAgent::destination() const {
    return s_->hasPath ? s_->destination : transform().position();
}

void NavMeshAgent::UpdateRemaining() const {
    State& s = *s_;
    NavMeshData* d = NavMesh::data();
    if (!s.hasPath || !d || !s.onMesh) {
        s.remaining = 0.0f;
        return;
    }
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    int n = s.corridor.findCorners(corners, flags, polys, kMaxCorners, &d->query(), &d->filter());
    s.remaining = PathLength(V(s.corridor.getPos()), corners, flags, n, s.destination);
    s.remainingDirty = false;
}

float NavMeshAgent::PathLength(const Vector3& from, const float* corners, const unsigned char* flags, int n,
                               const Vector3& destination) {
    Vector3 at = from;
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        Vector3 c = V(&corners[3 * i]);
        total += glm::length(c - at);
        at = c;
    }
    // Beyond the corners looked at, the straight line to the end stands in for the rest.
    if (n > 0 && !(flags[n - 1] & DT_STRAIGHTPATH_END)) total += glm::length(destination - at);
    return total;
}

void NavMeshAgent::WriteTransform() {
    State& s = *s_;
    if (!updatePosition) return;
    Vector3 p = V(s.corridor.getPos()) + Vector3(0, baseOffset, 0);
    transform().SetPosition(p);
    s.written = transform().position();
    s.hasWritten = true;
}

void NavMeshAgent::TurnToward(const Vector3& v, float dt) {
    if (!updateRotation) return;
    Vector2 flat(v.x, v.z);
    if (glm::length(flat) < 1e-4f) return;
    float want = std::atan2(flat.x, flat.y) * Mathf::Rad2Deg;
    float yaw = transform().eulerAngles().y;
    float delta = Mathf::DeltaAngle(yaw, want);
    float maxTurn = std::fabs(angularSpeed) * dt;
    yaw += std::fabs(delta) <= maxTurn ? delta : std::copysign(maxTurn, delta);
    transform().SetRotation(QuaternionEuler(0.0f, yaw, 0.0f));
}

void NavMeshAgent::Step(float dt) {
    State& s = *s_;
    if (!isActiveAndEnabled()) return;
    if (s.generation != NavMesh::generation()) {
        Place(transform().position() - Vector3(0, baseOffset, 0), true);
    } else if (updatePosition && s.hasWritten && glm::length(transform().position() - s.written) > kMovedByOthers) {
        // Game code moved the object: carry on from where it is now.
        Place(transform().position() - Vector3(0, baseOffset, 0), true);
    }
    NavMeshData* d = NavMesh::data();
    if (!s.onMesh || !d) {
        s.velocity = Vector3(0.0f);
        return;
    }
    if (!s.hasPath || isStopped || !(dt > 0.0f)) {
        s.velocity = Vector3(0.0f);
        return;
    }

    float corners[kSteerCorners * 3];
    unsigned char flags[kSteerCorners];
    dtPolyRef polys[kSteerCorners];
    int n = s.corridor.findCorners(corners, flags, polys, kSteerCorners, &d->query(), &d->filter());
    bool endInSight = n > 0 && (flags[n - 1] & DT_STRAIGHTPATH_END);
    // Exact when the end is among the corners seen; otherwise only a lower bound, used for nothing here.
    s.remaining = PathLength(V(s.corridor.getPos()), corners, flags, n, s.destination);
    s.remainingDirty = !endInSight;
    float stop = std::max(0.0f, stoppingDistance);
    if (n == 0 || (endInSight && s.remaining <= stop + 1e-4f)) {
        s.velocity = Vector3(0.0f);
        return;
    }

    float want = std::max(0.0f, speed);
    // Brake so as to stand still where the stopping distance begins.
    if (autoBraking && endInSight && acceleration > 0.0f)
        want = std::min(want, std::sqrt(2.0f * acceleration * std::max(0.0f, s.remaining - stop)));
    float current = glm::length(s.velocity);
    float newSpeed = acceleration > 0.0f ? (want > current ? std::min(want, current + acceleration * dt)
                                                           : std::max(want, current - acceleration * dt))
                                         : want;
    float step = newSpeed * dt;
    if (endInSight) step = std::min(step, s.remaining - stop);
    if (step <= 0.0f) {
        s.velocity = Vector3(0.0f);
        return;
    }

    // Walk the corner line by `step`, passing corners within the frame.
    Vector3 from = V(s.corridor.getPos());
    Vector3 at = from;
    float left = step;
    Vector3 heading(0.0f);
    for (int i = 0; i < n && left > 0.0f; ++i) {
        Vector3 c = V(&corners[3 * i]);
        Vector3 seg = c - at;
        float len = glm::length(seg);
        if (len < 1e-6f) continue;
        if (glm::length(heading) == 0.0f) heading = seg / len;
        float take = std::min(len, left);
        at += seg / len * take;
        left -= take;
    }
    float target[3] = {at.x, at.y, at.z};
    s.corridor.movePosition(target, &d->query(), &d->filter());
    Vector3 now = V(s.corridor.getPos());
    s.velocity = heading * newSpeed;
    WriteTransform();
    TurnToward(now - from, dt);
    s.remainingDirty = true;
}
