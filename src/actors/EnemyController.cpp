/*
 * Drives an enemy by the distance to its target: each frame Update picks patrol, chase or attack
 * and sets the agent's speed, animation trigger and destination to match. In attack a timer starts
 * strikes, and each one switches the trigger box on and off through delayed calls by name; a mouse
 * the box meets loses health. GetDamage takes the hits dealt to the enemy and, once health runs
 * out, cancels the delayed calls and halts the agent. OnEnable and OnDisable keep a shared list
 * that NearestAlive searches. Movement needs Start first, because it fetches the agent.
 */
#include "actors/EnemyController.h"

#include "actors/EnemyKinds.h"
#include "actors/MouseController.h"
#include "level/CaptionBoard.h"
#include "level/GamePlayHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "sound/AudioClipsSource.h"
#include "sound/SoundManager.h"

#include <cctype>
#include <cmath>

// SetDestination, AttackOn and AttackOff are started below by these same strings through Invoke
// and InvokeRepeating, so a renamed operation needs its callers changed too.
void EnemyController::DeclareOperations(Operations<EnemyController>& ops) {
    ops.Add("SetDestination", &EnemyController::SetDestination);
    ops.Add("AttackOn", &EnemyController::AttackOn);
    ops.Add("AttackOff", &EnemyController::AttackOff);
    ops.Add("ProcessForAttack", &EnemyController::ProcessForAttack);
    ops.Add("GetDamage", &EnemyController::GetDamage);
}

NavMeshAgent* EnemyController::navAgent() const {
    return agent.get();
}

BoxCollider* EnemyController::hitVolume() const {
    for (auto* box : gameObject().GetComponents<BoxCollider>())
        if (box->isTrigger) return box;
    return nullptr;
}

std::vector<Ref<EnemyController>>& EnemyController::Enabled() {
    static std::vector<Ref<EnemyController>> enabled;
    return enabled;
}

void EnemyController::OnEnable() {
    auto& all = Enabled();
    // Its own old entry goes before the new one is added, so enabling twice still leaves one
    // entry; empty references are dropped in the same pass.
    std::erase_if(all, [this](const Ref<EnemyController>& e) { return !e || e.get() == this; });
    all.emplace_back(*this);
}

void EnemyController::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<EnemyController>& e) { return !e || e.get() == this; });
}

EnemyController* EnemyController::NearestAlive(const Vector3& from, float range) {
    EnemyController* nearest = nullptr;
    float best = range;
    for (auto& ref : Enabled()) {
        EnemyController* e = ref.get();
        if (!e || e->dead() || !e->isActiveAndEnabled()) continue;
        Vector3 d = e->transform().position() - from;
        float gap = std::sqrt(d.x * d.x + d.z * d.z);
        // Starting `best` at `range` makes the limit inclusive: an enemy 3 across and 4 along, at
        // whatever height, has a gap of 5 and counts for a range of 5. On a tie the one enabled
        // later wins.
        if (gap <= best) {
            best = gap;
            nearest = e;
        }
    }
    return nearest;
}

void EnemyController::Start() {
    enemy = Ref<Rigidbody>(GetComponent<Rigidbody>());
    agent = Ref<NavMeshAgent>(GetComponent<NavMeshAgent>());
    InvokeRepeating("SetDestination", 0.5f, decisionDelay);
    if (currentState == EnemyStates::Patrolling && !waypoints.empty()) {
        int n = static_cast<int>(waypoints.size());
        if (currentWaypoint < 0 || currentWaypoint >= n) currentWaypoint = 0;
        if (auto& wp = waypoints[static_cast<size_t>(currentWaypoint)]) GoTo(*wp);
    }
}

void EnemyController::Trigger(const std::string& name) {
    if (animatorController) animatorController->SetTrigger(name);
}

void EnemyController::GoTo(const GameObject& where) {
    if (agent && agent->isActiveAndEnabled()) agent->SetDestination(where.transform().position());
}

void EnemyController::Stop() {
    // Aims the agent at its own position, which ends the walk without setting isStopped, so a
    // later GoTo has nothing to undo.
    if (agent && agent->isActiveAndEnabled()) agent->SetDestination(transform().position());
}

void EnemyController::Update() {
    // A dead enemy is out of the fight (its agent and calls were stopped when it died).
    if (dead()) return;
    float d =
        objectToChase ? Vec3::Distance(transform().position(), objectToChase->transform().position()) : Mathf::Infinity;
    // Without a target the distance is infinite, so it patrols. Both limits belong to the chase:
    // at exactly 15 or exactly 2 it runs, at 1.9 it attacks.
    if (d > ChaseRange) {
        currentState = EnemyStates::Patrolling;
        if (agent) agent->speed = walkSpeed;
        Trigger("Walk");
        if (waypoints.empty()) {
            // Nowhere to patrol: stand still.
            Stop();
            return;
        }
        int n = static_cast<int>(waypoints.size());
        // The list is public and may have shrunk since the last frame, so the index is checked
        // before use. With 4 points, reaching index 3 wraps it to 0 below.
        if (currentWaypoint < 0 || currentWaypoint >= n) currentWaypoint = 0;
        auto& wp = waypoints[static_cast<size_t>(currentWaypoint)];
        if (wp && Vec3::Distance(transform().position(), wp->transform().position()) <= WaypointReach) {
            currentWaypoint = currentWaypoint + 1 == n ? 0 : currentWaypoint + 1;
        }
        if (auto& next = waypoints[static_cast<size_t>(currentWaypoint)]) {
            GoTo(*next);
        } else {
            Stop();
        }
        return;
    }
    if (d >= AttackRange) {
        currentState = EnemyStates::Chasing;
        if (agent) agent->speed = runSpeed;
        Trigger("Run");
        GoTo(*objectToChase);
        return;
    }
    currentState = EnemyStates::Attack;
    Trigger("Idle");
    Stop();
    auto* gp = GamePlayHandler::instance.get();
    if (gp && gp->Player && gp->Player->childCount() > 0)
        transform().LookAt(gp->Player->GetChild(0).transform().position());
    // Time counts only within attack range and is kept when the mouse steps out: after 2 s close
    // by and a retreat, the next approach is struck after 1 s.
    delayForAttack += Time::deltaTime();
    if (delayForAttack >= StrikePeriod) {
        delayForAttack = 0.0f;
        ProcessForAttack();
    }
}

void EnemyController::ProcessForAttack() {
    Sound("Attack");
    Trigger("Attack");
    // The box comes on about 0.11 s into the strike and AttackOn books its end 0.11 s later, so it
    // can hit from roughly 0.11 to 0.22 s.
    Invoke("AttackOn", 0.11f);
}

void EnemyController::AttackOn() {
    if (auto* box = hitVolume()) box->SetEnabled(true);
    Invoke("AttackOff", 0.11f);
}

void EnemyController::AttackOff() {
    if (auto* box = hitVolume()) box->SetEnabled(false);
}

void EnemyController::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || !gp->Player) return;
    if (auto* mouse = gp->Player->GetComponent<MouseController>()) mouse->DeductHealth(Damage);
}

void EnemyController::SetDestination() {
    if (currentState == EnemyStates::Chasing) {
        Trigger("Walk");
        if (objectToChase) GoTo(*objectToChase);
        return;
    }
    if (enemy) enemy->constraints = RigidbodyConstraints::FreezeAll;
}

void EnemyController::Sound(const std::string& soundName) {
    if (soundName.empty()) return;
    auto* clips = AudioClipsSource::Instance.get();
    if (!clips) return;
    const EnemyKind* kind = EnemyKinds::Find(enemyType);
    if (!kind) return;
    AudioClipPtr AudioClipsSource::*field = nullptr;
    if (soundName == "Attack") {
        field = kind->sounds.Attack;
    } else if (soundName == "GetDamage") {
        field = kind->sounds.GetDamage;
    } else if (soundName == "Death") {
        field = kind->sounds.Death;
    }
    // An unknown sound name, or a kind with no such clip, ends here and so gets no caption either.
    if (!field) return;
    if (auto* s = SingletonSounds<SoundManager>::instance().get()) s->PlayEffect(clips->*field);
    // "SCORPION" over its bar; "Scorpion strikes" in a sentence.
    std::string who = kind->hudLabel;
    for (size_t i = 1; i < who.size(); ++i)
        who[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(who[i])));
    if (soundName == "Attack") CaptionBoard::Say(who + " strikes", transform().position());
    if (soundName == "GetDamage") CaptionBoard::Say(who + " is hit", transform().position());
}

void EnemyController::GetDamage(float value) {
    // Once down it takes no more hits.
    if (dead()) return;
    Sound("GetDamage");
    // Exactly zero counts as dead: a cat with 400 health has 25 left after fifteen hits of 25 and
    // falls to the sixteenth.
    Health -= value;
    Trigger("GetDamage");
    if (!dead()) return;
    Sound("Death");
    if (const EnemyKind* kind = EnemyKinds::Find(enemyType); kind && kind->HasAnimation("Dead")) Trigger("Dead");
    // Stopped for good: no chase, no pending strike, no hit volume left on.
    CancelInvoke();
    // Cancelling also drops a waiting AttackOff, so a box already on would stay on unless switched
    // off here.
    AttackOff();
    if (agent && agent->isActiveAndEnabled()) {
        Stop();
        agent->isStopped = true;
    }
}
