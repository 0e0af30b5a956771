// A guide: walks over the navigation mesh to the target it was given at its start and waits there; off the mesh
// it removes itself.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class NavMeshAgent;

class DestinationFinder : public Component {
    HM_COMPONENT(DestinationFinder)

public:
    static constexpr float StopDistance = 1.0f;

    void Start() override;
    void Update() override;

    GameObject* targetObject() const { return target.get(); }

private:
    Ref<GameObject> target;
    Ref<NavMeshAgent> agent;
    bool canDestroy = false;
    float counter = 0.0f;
};
