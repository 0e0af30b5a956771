// The scene's guide spawner: on request a guide appears just in front of the mouse and walks over the
// navigation mesh to the current target.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class DestinationFinderManager : public Component {
    HM_COMPONENT(DestinationFinderManager)

public:
    static inline Ref<DestinationFinderManager> instance;

    Ref<GameObject> destinationFinderPrefab; // inactive template carrying a NavMeshAgent and DestinationFinder
    Ref<GameObject> player;
    Ref<GameObject> currentTarget; // its transform is where guides walk to

    void Awake() override;

    // Spawns a guide toward currentTarget; it replaces the guide already walking.
    void DestinationFinder();
    // Aims at `target` first, then spawns (one scene holds ten levels, so each script names its own goal).
    void DestinationFinder(GameObject& target);

    // The guide walking now, if any.
    GameObject* currentGuide() const { return guide_.get(); }

    static void DeclareOperations(Operations<DestinationFinderManager>& ops);

private:
    Ref<GameObject> guide_;
};
