/*
 * Looks up enemy records by type or name and builds a whole enemy from one. Lookups go through
 * FindBy, over the fixed kinds first and then those registered with Add, which Remove takes out
 * again. Build turns a record into a tagged object with body, animator, agent, controller and
 * waypoints, and ApplyTuning copies the numbers across.
 */
#include "actors/EnemyKinds.h"

#include "actors/HitFlash.h"
#include "level/GamePlayHandler.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

#include <list>
#include <string>

namespace {
const std::vector<const EnemyKind*>& OwnKinds() {
    static const std::vector<const EnemyKind*> kinds = {&ScorpionKind(), &CatKind()};
    return kinds;
}

// A list, so the records handed out stay where they are while others come and go.
std::list<EnemyKind>& AddedKinds() {
    static std::list<EnemyKind> kinds;
    return kinds;
}

template <class Match> const EnemyKind* FindBy(Match match) {
    for (const EnemyKind* k : OwnKinds())
        if (match(*k)) return k;
    for (const EnemyKind& k : AddedKinds())
        if (match(k)) return &k;
    return nullptr;
}
} // namespace

const EnemyKind* EnemyKinds::Find(EnemyType type) {
    return FindBy([type](const EnemyKind& k) { return k.type == type; });
}

const EnemyKind* EnemyKinds::Find(std::string_view name) {
    return FindBy([name](const EnemyKind& k) { return k.name == name; });
}

bool EnemyKinds::Add(EnemyKind kind) {
    // Type and name must both be new, so a lookup has one answer: a second record of type Cat is
    // refused even under another name.
    if (Find(kind.type) || Find(kind.name)) return false;
    AddedKinds().push_back(std::move(kind));
    return true;
}

void EnemyKinds::Remove(std::string_view name) {
    // Only added kinds can go; removing "Cat" changes nothing. A pointer that Find gave to a
    // removed record dangles, so look it up anew.
    AddedKinds().remove_if([name](const EnemyKind& k) { return k.name == name; });
}

void EnemyKinds::ApplyTuning(EnemyController& enemy, NavMeshAgent& agent, const EnemyKind& kind) {
    const EnemyTuning& t = kind.tuning;
    enemy.enemyType = kind.type;
    enemy.walkSpeed = t.walkSpeed;
    enemy.runSpeed = t.runSpeed;
    enemy.Damage = t.damage;
    // Sets the kind's full health, so a call on a wounded enemy heals it. The agent's speed is
    // left to the controller's Update.
    enemy.Health = t.health;
    agent.acceleration = t.acceleration;
}

EnemyController* EnemyKinds::Build(std::string_view name, const EnemyPlace& place, GamePlayHandler& gp) {
    const EnemyKind* kind = Find(name);
    if (!kind || !kind->body) {
        Log::Error("Enemy kinds: no kind '" + std::string(name) + "'; that enemy is not built");
        return nullptr;
    }
    GameObject& go = GameObject::Create(kind->name, place.parent);
    go.tag = "Enemy";
    const std::vector<Vector3> patrol = kind->body(go, place);
    auto& anim = go.AddComponent<Animator>();
    for (const std::string& clip : kind->animations) anim.AddState(clip);
    // State and trigger share a name, so the controller's "Walk" trigger enters the "Walk" clip.
    for (const std::string& clip : kind->animations) anim.AddTransition({"*", clip, clip});
    // Its behaviour is added asleep, so none of it starts before the scene wakes it.
    if (place.asleep) go.SetActive(false);

    auto& agent = go.AddComponent<NavMeshAgent>();
    agent.radius = kind->agent.radius;
    agent.height = kind->agent.height;
    agent.angularSpeed = kind->agent.angularSpeed;
    auto& enemy = go.AddComponent<EnemyController>();
    ApplyTuning(enemy, agent, *kind);
    go.AddComponent<HitFlash>();
    enemy.animatorController = Ref<Animator>(anim);
    enemy.objectToChase = gp.Player;
    for (size_t i = 0; i < patrol.size(); ++i) {
        // Waypoints are made beside the enemy, not under it, so they stay put as it walks; the
        // cat's first is "CatWaypoint0".
        GameObject& wp = GameObject::Create(kind->name + "Waypoint" + std::to_string(i), place.parent);
        wp.transform().SetPosition(patrol[i]);
        enemy.waypoints.push_back(Ref<GameObject>(wp));
    }
    return &enemy;
}
