/*
 * Hangs a new child object on the parent, placed and turned relative to it; `size` goes to the
 * mesh renderer, so the transform's own scale is left alone.
 */
#include "actors/EnemyBodyPart.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

GameObject& EnemyBodyPart(GameObject& parent, const std::string& name, PrimitiveMesh mesh, Vector3 at, Vector3 size,
                          Vector4 color, Vector3 euler) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().localPosition = at;
    go.transform().SetLocalEulerAngles(euler);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.material.name = name;
    r.material.color = color;
    return go;
}
