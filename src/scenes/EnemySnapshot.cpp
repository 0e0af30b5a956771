/*
 * Copies one enemy's current fields into a flat JSON object on each call, keeping nothing between
 * calls.
 */
#include "scenes/EnemySnapshot.h"

#include "actors/EnemyController.h"
#include "actors/EnemyKinds.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

nlohmann::json EnemySnapshot() {
    // Returns in the first pass; without enemies the loop is skipped.
    for (auto* e : FindObjectsOfType<EnemyController>()) {
        Vector3 p = e->transform().position();
        const EnemyKind* kind = EnemyKinds::Find(e->enemyType);
        // State is written as its enum number, so reordering the enum changes the output.
        return {{"name", e->gameObject().name},
                {"type", kind ? kind->name : std::string("unknown")},
                {"state", static_cast<int>(e->currentState)},
                {"health", e->Health},
                {"damage", e->Damage},
                {"x", p.x},
                {"y", p.y},
                {"z", p.z}};
    }
    return nlohmann::json::object();
}
