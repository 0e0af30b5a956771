// An enemy of the gameplay scene (the scorpion or the cat): patrols its waypoints, chases the mouse within 15,
// strikes every 3 s within 2 through its own short-lived hit volume, and sounds as its kind's record says.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class NavMeshAgent;
class Rigidbody;
class BoxCollider;

enum class EnemyStates : int32_t { Patrolling = 0, Chasing = 1, Attack = 2 };
// What the enemy is; everything that differs by kind is in the kind's record (actors/EnemyKinds.h).
enum class EnemyType : int32_t { Scorpion = 0, Cat = 1 };

class EnemyController : public Component {
    HM_COMPONENT(EnemyController)

public:
    static constexpr float ChaseRange = 15.0f;
    static constexpr float AttackRange = 2.0f;
    static constexpr float WaypointReach = 0.6f;
    static constexpr float StrikePeriod = 3.0f;

    // Set by the scene.
    float decisionDelay = 1.0f;
    Ref<GameObject> objectToChase; // the mouse
    std::vector<Ref<GameObject>> waypoints;
    Ref<Animator> animatorController;
    float walkSpeed = 2.0f;
    float runSpeed = 4.0f;
    int32_t Damage = 20;
    EnemyType enemyType = EnemyType::Scorpion;
    float Health = 100.0f;
    EnemyStates currentState = EnemyStates::Patrolling;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    void GetDamage(float value);

    // Read side for the level scripts, tests and the trace.
    int32_t currentWaypointIndex() const { return currentWaypoint; }
    float attackAccumulator() const { return delayForAttack; }
    bool dead() const { return Health <= 0.0f; }
    NavMeshAgent* navAgent() const;
    // The nearest living enemy within `range` of `from` on the ground plane, or nullptr: what a swing turns to.
    static EnemyController* NearestAlive(const Vector3& from, float range);

    static void DeclareOperations(Operations<EnemyController>& ops);

private:
    void ProcessForAttack();
    void Sound(const std::string& soundName);
    void SetDestination();
    void AttackOn();
    void AttackOff();
    void Trigger(const std::string& name);
    void GoTo(const GameObject& where);
    void Stop();
    BoxCollider* hitVolume() const;

    Ref<NavMeshAgent> agent;
    int32_t currentWaypoint = 0;
    bool chk = true;
    Ref<Rigidbody> enemy;
    float delayForAttack = 0.0f;

    // The enabled enemies of the scene; destroyed ones read empty and are dropped on the next change.
    static std::vector<Ref<EnemyController>>& Enabled();
};
