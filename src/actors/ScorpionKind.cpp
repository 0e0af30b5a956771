// The scorpion in the cave behind the door: a low body with claws and a curled tail, patrolling the cave floor.
#include "actors/EnemyKinds.h"

#include "actors/EnemyBodyPart.h"

#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {
const Vector4 kShell{0.36f, 0.16f, 0.10f, 1.0f};

std::vector<Vector3> ScorpionBody(GameObject& s, const EnemyPlace& place) {
    const Vector3 at = place.at;
    s.transform().SetPosition(Vector3(at.x, 0.0f, at.z));
    s.transform().SetEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    GameObject& model = GameObject::Create("Model", &s);
    EnemyBodyPart(model, "Body", PrimitiveMesh::Sphere, Vector3(0, 0.35f, 0), Vector3(0.9f, 0.4f, 1.3f), kShell);
    for (float side : {-1.0f, 1.0f}) {
        std::string n = side < 0 ? "Left" : "Right";
        EnemyBodyPart(model, "Arm" + n, PrimitiveMesh::Capsule, Vector3(side * 0.45f, 0.32f, 0.75f),
                      Vector3(0.14f, 0.6f, 0.14f), kShell, Vector3(70, side * 30, 0));
        EnemyBodyPart(model, "Claw" + n, PrimitiveMesh::Sphere, Vector3(side * 0.6f, 0.32f, 1.05f),
                      Vector3(0.3f, 0.18f, 0.36f), kShell * 1.3f);
        for (int leg = 0; leg < 3; ++leg)
            EnemyBodyPart(model, "Leg" + n + std::to_string(leg), PrimitiveMesh::Cylinder,
                          Vector3(side * 0.55f, 0.15f, 0.3f - 0.3f * static_cast<float>(leg)),
                          Vector3(0.06f, 0.5f, 0.06f), kShell, Vector3(0, 0, side * 60));
    }
    for (int seg = 0; seg < 4; ++seg) {
        float t = static_cast<float>(seg);
        EnemyBodyPart(model, "Tail" + std::to_string(seg), PrimitiveMesh::Sphere,
                      Vector3(0, 0.45f + 0.22f * t, -0.7f - 0.18f * t + 0.06f * t * t), Vector3(0.26f - 0.03f * t),
                      kShell);
    }
    EnemyBodyPart(model, "Sting", PrimitiveMesh::Cone, Vector3(0, 1.2f, -0.95f), Vector3(0.14f, 0.25f, 0.14f),
                  Vector4(0.15f, 0.05f, 0.05f, 1), Vector3(140, 0, 0));

    auto& body = s.AddComponent<BoxCollider>();
    body.center = Vector3(0.0f, 0.35f, 0.1f);
    body.size = Vector3(1.1f, 0.7f, 1.9f);
    auto& strike = s.AddComponent<BoxCollider>();
    strike.isTrigger = true;
    strike.center = Vector3(0.0f, 0.4f, 1.3f);
    strike.size = Vector3(1.4f, 0.9f, 1.4f);
    strike.SetEnabled(false);
    auto& rb = s.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;

    // A loop round the cave floor.
    std::vector<Vector3> patrol;
    for (Vector3 corner :
         {Vector3(-3.0f, 0, -1.5f), Vector3(3.0f, 0, -1.5f), Vector3(3.0f, 0, 2.0f), Vector3(-3.0f, 0, 2.0f)})
        patrol.push_back(Vector3(at.x, 0.0f, at.z) + corner);
    return patrol;
}
} // namespace

// An unarmed mouse standing by the scorpion is dead after four strikes (12 s); the mouse's swings (25 each, at
// most one every 0.4 s) need ten hits, 4 s, to kill it. A chase outruns a walking mouse (8) but not a sprinting
// one (12), and it gets up to speed at once, so a mouse that stops or turns is caught.
const EnemyKind& ScorpionKind() {
    static const EnemyKind kind = [] {
        EnemyKind k;
        k.type = EnemyType::Scorpion;
        k.name = "Scorpion";
        k.hudLabel = "SCORPION";
        k.tuning = {2.0f, 10.5f, 0.0f, 25, 250.0f};
        k.agent = {0.5f, 0.8f, 360.0f};
        k.sounds = {&AudioClipsSource::ScorpionAttack, &AudioClipsSource::ScorpionGetAttack,
                    &AudioClipsSource::ScorpionDeath};
        k.animations = {"Walk", "Run", "Idle", "Attack", "GetDamage", "Dead"};
        k.livesInCave = true;
        k.body = ScorpionBody;
        return k;
    }();
    return kind;
}
