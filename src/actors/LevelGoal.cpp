#include "actors/LevelGoal.h"

#include "actors/EnemyController.h"
#include "actors/EnemyKinds.h"
#include "level/GamePlayHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace {
// A nearer item takes over only when it is nearer by this much.
constexpr float kKeepMargin = 2.5f;

float FlatDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

EnemyController* LiveEnemy(GamePlayHandler& gp, GameObject& root, bool cat) {
    for (auto& child : root.children())
        if (child->activeInHierarchy())
            if (auto* e = child->GetComponent<EnemyController>(); e && !e->dead()) return e;
    if (cat && gp.Cat && gp.Cat->activeInHierarchy())
        if (auto* e = gp.Cat->GetComponent<EnemyController>(); e && !e->dead()) return e;
    return nullptr;
}
} // namespace

void LevelGoal::Awake() {
    ClaimInstance(instance, *this);
}

void LevelGoal::Update() {
    auto* gp = GamePlayHandler::instance.get();
    // Worked out from where the mouse stands, so only once it is placed.
    if (!gp || !gp->Player || !gp->Player->activeSelf()) {
        target.reset();
        kind = Kind::None;
        return;
    }
    GameObject* goal = nullptr;
    kind = Find(*gp, gp->Player->transform().position(), target.get(), goal);
    target = goal ? Ref<GameObject>(goal) : Ref<GameObject>();
}

LevelGoal::Kind LevelGoal::Find(GamePlayHandler& gp, const Vector3& from, GameObject* previous, GameObject*& goal) {
    goal = nullptr;
    Levels* level = gp.currentLevel();
    if (!level || !level->LevelHandler) return Kind::None;
    GameObject& root = *level->LevelHandler;

    // The items first, nearest first; the weapon of the enemy levels is one of them.
    float best = 1e30f, kept = 1e30f;
    GameObject* nearest = nullptr;
    for (auto& item : level->Pickables) {
        if (!item || !item->activeInHierarchy()) continue;
        float d = FlatDistance(from, item->transform().position());
        if (d < best) best = d, nearest = item.get();
        if (item.get() == previous) kept = d;
    }
    if (nearest) {
        goal = kept <= best + kKeepMargin ? previous : nearest;
        return Kind::Item;
    }

    if (EnemyController* enemy = LiveEnemy(gp, root, level->CatEnable)) {
        // An enemy shut in its cave: the door comes first.
        const EnemyKind* enemyKind = EnemyKinds::Find(enemy->enemyType);
        if (enemyKind && enemyKind->livesInCave && gp.CaveDoor && gp.CaveDoor->activeInHierarchy() &&
            !DoorOpen(*gp.CaveDoor)) {
            goal = gp.CaveDoor.get();
            return Kind::Door;
        }
        goal = &enemy->gameObject();
        return Kind::Enemy;
    }

    // Then what the level opens once its items are in: the thing to burn or the way home. Shown while it is
    // still closed too, so the player sets off before the next check opens it.
    int burn = LayerMask::NameToLayer("FlammAble");
    GameObject* waiting = nullptr;
    Kind waitingKind = Kind::None;
    for (auto& child : root.children()) {
        bool burnable = child->layer == burn && burn >= 0;
        bool home = child->CompareTag("EndTrigger");
        if (!burnable && !home) continue;
        if (child->activeInHierarchy()) {
            goal = child.get();
            return burnable ? Kind::Burn : Kind::Home;
        }
        if (!waiting) waiting = child.get(), waitingKind = burnable ? Kind::Burn : Kind::Home;
    }
    // Levels that end by themselves after their items (no home of their own) have nothing left to show.
    if (waiting && !gp.closingStarted()) {
        goal = waiting;
        return waitingKind;
    }
    return Kind::None;
}

Vector3 LevelGoal::Point(const GameObject& goal) {
    const Transform& t = goal.transform();
    for (auto* box : goal.GetComponents<BoxCollider>())
        if (box->isTrigger) return t.position() + t.rotation() * box->center;
    return t.position();
}

bool LevelGoal::DoorOpen(const GameObject& door) {
    // Closed, the door is rolled a quarter turn about z and nothing else.
    Quaternion closed = QuaternionEuler(0.0f, 0.0f, 90.0f);
    float dot = std::fabs(glm::dot(door.transform().localRotation, closed));
    return dot < std::cos(15.0f * Mathf::Deg2Rad * 0.5f);
}

const char* LevelGoal::KindName(Kind k) {
    switch (k) {
    case Kind::Item: return "item";
    case Kind::Door: return "door";
    case Kind::Enemy: return "enemy";
    case Kind::Burn: return "burn";
    case Kind::Home: return "home";
    default: return "none";
    }
}
