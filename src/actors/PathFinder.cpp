/*
 * Forwards each enabling to the DestinationFinderManager singleton, doing nothing while none is
 * registered.
 */
#include "actors/PathFinder.h"

#include "actors/DestinationFinderManager.h"

void PathFinder::OnEnable() {
    if (auto* mgr = DestinationFinderManager::instance.get()) mgr->DestinationFinder();
}
