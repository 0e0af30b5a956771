// The house cat: a tall orange body with a striped tail, walking the loop the scene gives it.
#include "actors/EnemyKinds.h"

#include "actors/EnemyBodyPart.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {
const Vector4 kFur{0.93f, 0.56f, 0.22f, 1};
const Vector4 kStripe{0.55f, 0.30f, 0.12f, 1};

std::vector<Vector3> CatBody(GameObject& cat, const EnemyPlace& place) {
    cat.transform().SetPosition(place.at);
    GameObject& model = GameObject::Create("Model", &cat);
    EnemyBodyPart(model, "Body", PrimitiveMesh::Capsule, Vector3(0, 1.1f, 0), Vector3(1.1f, 1.1f, 2.6f), kFur);
    EnemyBodyPart(model, "Head", PrimitiveMesh::Sphere, Vector3(0, 1.8f, 1.5f), Vector3(1.0f), kFur);
    EnemyBodyPart(model, "EarLeft", PrimitiveMesh::Cone, Vector3(-0.3f, 2.35f, 1.45f), Vector3(0.3f, 0.4f, 0.3f),
                  kStripe);
    EnemyBodyPart(model, "EarRight", PrimitiveMesh::Cone, Vector3(0.3f, 2.35f, 1.45f), Vector3(0.3f, 0.4f, 0.3f),
                  kStripe);
    EnemyBodyPart(model, "Tail", PrimitiveMesh::Cylinder, Vector3(0, 1.7f, -1.6f), Vector3(0.18f, 1.4f, 0.18f), kStripe)
        .transform()
        .localRotation = QuaternionEuler(-35.0f, 0.0f, 0.0f);
    for (int i = 0; i < 4; ++i)
        EnemyBodyPart(model, "Leg" + std::to_string(i), PrimitiveMesh::Cylinder,
                      Vector3(i % 2 ? 0.35f : -0.35f, 0.35f, i < 2 ? 0.8f : -0.8f), Vector3(0.25f, 0.7f, 0.25f), kFur);
    auto& body = cat.AddComponent<CapsuleCollider>();
    body.center = Vector3(0.0f, 1.0f, 0.0f);
    body.radius = 0.6f;
    body.height = 2.0f;
    auto& strike = cat.AddComponent<BoxCollider>();
    strike.isTrigger = true;
    strike.center = Vector3(0.0f, 0.6f, 1.6f);
    strike.size = Vector3(1.6f, 1.2f, 1.6f);
    strike.SetEnabled(false);
    auto& rb = cat.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    return place.patrol;
}
} // namespace

// Bigger and tougher than the scorpion: it strikes as hard (the last level's bring-up sets 10) and takes sixteen
// of the mouse's hits. It has no clip for dying, so it stays on its feet.
const EnemyKind& CatKind() {
    static const EnemyKind kind = [] {
        EnemyKind k;
        k.type = EnemyType::Cat;
        k.name = "Cat";
        k.hudLabel = "CAT";
        k.tuning = {3.0f, 11.0f, 0.0f, 25, 400.0f};
        k.agent = {0.6f, 2.0f, 360.0f};
        k.sounds = {&AudioClipsSource::CatAttack, &AudioClipsSource::CatGetAttack, &AudioClipsSource::CatDeath};
        k.animations = {"Walk", "Run", "Idle", "Attack", "GetDamage"};
        k.body = CatBody;
        return k;
    }();
    return kind;
}
