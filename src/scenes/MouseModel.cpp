/*
 * Builds a mouse as a small tree of primitives: body, head, tail and feet hang under the model,
 * while ears, eyes and nose hang under the head and follow it. Child order is part of the
 * contract, because Body finds its renderer by position, not by name.
 */
#include "scenes/MouseModel.h"

#include "actors/BodyColour.h"

#include <string>

namespace {
Material Plain(const std::string& name, Vector4 color) {
    Material m;
    m.name = name;
    m.color = color;
    return m;
}

// The size goes to the renderer and not to the transform's scale, so resizing a parent does not
// stretch or shift its children. Positions are local: the nose at z 0.26 on a head at z 0.52 ends
// up at 0.78 in the model.
GameObject& Part(GameObject& parent, const std::string& name, PrimitiveMesh mesh, Vector3 size, Vector3 position,
                 const Material& material, Vector3 euler = Vector3(0.0f)) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().localPosition = position;
    go.transform().SetLocalEulerAngles(euler);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.material = material;
    return go;
}
} // namespace

// Index 0 and any index out of range give the grey mouse, so a bad value still yields a usable
// material.
Material MouseModel::CharacterMaterial(int index) {
    switch (index) {
    case 1: return Plain("FieldMouse", Vector4(0.55f, 0.38f, 0.24f, 1.0f));
    case 2: return Plain("WhiteMouse", Vector4(0.93f, 0.92f, 0.90f, 1.0f));
    default: return Plain("HouseMouse", Vector4(0.55f, 0.55f, 0.58f, 1.0f));
    }
}

GameObject& MouseModel::Build(GameObject& mouse, const Material& bodyMaterial) {
    // Build on a mouse that has no children yet, or Body will look inside the wrong first child.
    GameObject& model = GameObject::Create("Model", &mouse);

    // The body first: play finds it as the model's first child.
    GameObject& body = GameObject::Create("Body", &model);
    // Half the height is 0.24, so the belly sits at y = 0.04, while the feet reach down to y = 0.
    body.transform().localPosition = Vector3(0.0f, 0.28f, 0.0f);
    auto& skin = body.AddComponent<SkinnedMeshRenderer>();
    skin.mesh = PrimitiveMesh::Sphere;
    skin.size = Vector3(0.56f, 0.48f, 1.0f);
    skin.material = bodyMaterial;

    const Material pink = Plain("MousePink", Vector4(0.95f, 0.65f, 0.70f, 1.0f));
    const Material dark = Plain("MouseEye", Vector4(0.05f, 0.05f, 0.06f, 1.0f));

    GameObject& head = Part(model, "Head", PrimitiveMesh::Sphere, Vector3(0.42f, 0.38f, 0.48f),
                            Vector3(0.0f, 0.40f, 0.52f), bodyMaterial);
    Part(head, "EarLeft", PrimitiveMesh::Cylinder, Vector3(0.26f, 0.03f, 0.26f), Vector3(-0.17f, 0.21f, -0.06f), pink,
         Vector3(80.0f, 0.0f, 20.0f));
    Part(head, "EarRight", PrimitiveMesh::Cylinder, Vector3(0.26f, 0.03f, 0.26f), Vector3(0.17f, 0.21f, -0.06f), pink,
         Vector3(80.0f, 0.0f, -20.0f));
    Part(head, "EyeLeft", PrimitiveMesh::Sphere, Vector3(0.07f), Vector3(-0.10f, 0.07f, 0.20f), dark);
    Part(head, "EyeRight", PrimitiveMesh::Sphere, Vector3(0.07f), Vector3(0.10f, 0.07f, 0.20f), dark);
    Part(head, "Nose", PrimitiveMesh::Sphere, Vector3(0.08f), Vector3(0.0f, -0.02f, 0.26f), pink);

    // The head wears whatever the body wears: play gives the body the chosen character's material.
    auto& colour = model.AddComponent<BodyColour>();
    colour.body = Ref<SkinnedMeshRenderer>(skin);
    // Just the head is listed as fur; the pink and dark parts keep their own materials.
    colour.fur.push_back(Ref<MeshRenderer>(head.GetComponent<MeshRenderer>()));

    // The tail curls up and back from the rump.
    Part(model, "Tail", PrimitiveMesh::Cylinder, Vector3(0.035f, 0.9f, 0.035f), Vector3(0.0f, 0.30f, -0.85f), pink,
         Vector3(-65.0f, 0.0f, 0.0f));
    for (int i = 0; i < 4; ++i) {
        // Feet 0 and 1 are the front pair (z 0.28), 2 and 3 the rear pair; even numbers take x
        // -0.18, odd ones 0.18.
        const float x = (i % 2 == 0) ? -0.18f : 0.18f;
        const float z = (i < 2) ? 0.28f : -0.28f;
        Part(model, "Foot" + std::to_string(i), PrimitiveMesh::Sphere, Vector3(0.12f, 0.08f, 0.16f),
             Vector3(x, 0.04f, z), pink);
    }
    return model;
}

SkinnedMeshRenderer* MouseModel::Body(GameObject& mouse) {
    if (mouse.childCount() == 0) return nullptr;
    GameObject& model = mouse.GetChild(0);
    if (model.childCount() == 0) return nullptr;
    return model.GetChild(0).GetComponent<SkinnedMeshRenderer>();
}
