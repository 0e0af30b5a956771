#include "actors/DestinationFinderManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Transform.h"

void DestinationFinderManager::DeclareOperations(Operations<DestinationFinderManager>& ops) {
    ops.Add("DestinationFinder",
            static_cast<void (DestinationFinderManager::*)()>(&DestinationFinderManager::DestinationFinder));
}

void DestinationFinderManager::Awake() {
    ClaimInstance(instance, *this);
}

void DestinationFinderManager::DestinationFinder(GameObject& target) {
    currentTarget = Ref<GameObject>(target);
    DestinationFinder();
}

void DestinationFinderManager::DestinationFinder() {
    if (!destinationFinderPrefab) return;
    // Two guides walking to two places would only confuse the player.
    if (guide_) Destroy(*guide_);
    GameObject& copy = Instantiate(*destinationFinderPrefab);
    if (player) {
        // World position plus forward: the mouse may sit under a parent.
        copy.transform().SetPosition(player->transform().position() + player->transform().forward());
    }
    copy.SetActive(true);
    guide_ = Ref<GameObject>(copy);
}
