// A component that walks its object over the navigation mesh toward a destination, in scaled time, during the
// Navigation phase of each frame, turning the object toward where it walks.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>

class NavMeshAgent : public Component {
    HM_COMPONENT(NavMeshAgent)
    NavMeshAgent();
    // A copy (Instantiate) starts unplaced, with no path, and places itself when enabled.
    NavMeshAgent(const NavMeshAgent& o);
    ~NavMeshAgent() override;

    float speed = 3.5f;          // units per second
    float angularSpeed = 120.0f; // degrees per second
    float acceleration = 8.0f;   // units per second squared; 0 or less reaches speed at once
    float stoppingDistance = 0.0f;
    bool autoBraking = true; // slows down to stop at the destination instead of overshooting
    float radius = 0.5f;     // how far off the mesh it may be placed from
    float height = 2.0f;
    float baseOffset = 0.0f; // the object's pivot above the mesh surface
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false;

    // Plans a path to the nearest point of the mesh to `target`. False (warning once) when the agent is disabled
    // or off the mesh, or nothing of the mesh is near the target; the current path is kept then.
    bool SetDestination(const Vector3& target);
    // Moves the agent to the mesh point nearest `position` at once and clears its path.
    bool Warp(const Vector3& position);
    void ResetPath();

    bool isOnNavMesh() const;
    bool hasPath() const;
    bool pathPending() const { return false; } // paths are planned at once
    // Along the path to its end (0 with no path).
    float remainingDistance() const;
    Vector3 velocity() const;
    Vector3 destination() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One frame of walking (the navigation scene calls it).
    void Step(float dt);

private:
    struct State;
    bool Place(const Vector3& where, bool keepPath);
    bool Plan(const Vector3& target, bool warn);
    void UpdateRemaining() const;
    static float PathLength(const Vector3& from, const float* corners, const unsigned char* flags, int n,
                            const Vector3& destination);
    void WriteTransform();
    void TurnToward(const Vector3& velocity, float dt);
    void WarnOnce(bool& flag, const std::string& text) const;
    std::unique_ptr<State> s_;
};
