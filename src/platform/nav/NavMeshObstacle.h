// A box that the navigation mesh keeps clear while the component is enabled: the baked tiles under it are
// rebuilt with no walkable ground inside it (agents keep their radius off it). An obstacle that moves (a door
// swinging open) carves anew at its new place once it has stood still for `timeToStationary` seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

class NavMeshObstacle : public Component {
    HM_COMPONENT(NavMeshObstacle)
    ~NavMeshObstacle() override;

    Vector3 center{0.0f}; // in the object's own frame
    Vector3 size{1.0f};
    float timeToStationary = 0.25f; // scaled seconds

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The box's eight corners in world space, where it stands now.
    std::vector<Vector3> WorldCorners() const;
};
