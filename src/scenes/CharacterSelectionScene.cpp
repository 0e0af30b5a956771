/*
 * Builds the character selection screen in code: a small 3D stage with a mouse and a food for each
 * character, and a canvas of buttons over it. Everything is wired to one CharacterSelection
 * component, which holds references to the objects and whose methods the buttons call. It is
 * created before the mice and buttons because they go into its lists and bind to its methods. The
 * navigation mesh is baked last, once the floor's collider stands.
 */
#include "scenes/CharacterSelectionScene.h"
#include "monetization/BannerClearance.h"

#include "menus/CharacterSelection.h"
#include "menus/Eating.h"
#include "menus/MenuKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/FocusNavigator.h"
#include "scenes/MenuStyle.h"
#include "scenes/MouseModel.h"
#include "sound/AudioClipsSource.h"
#include "state/GameAssets.h"

#include <string>

namespace {
using H = CharacterSelection;

// Indexed by character. A character added to kCharacters needs a name here too: a missing entry
// would be a null pointer, which the button texts below cannot append.
const char* const kNames[MouseModel::kCharacters] = {"House Mouse", "Field Mouse", "Snow Mouse"};

// Makes a visible shape only: no collider is added, so a caller that needs one adds it. The size
// goes to the mesh rather than the transform's scale, and the position is relative to the parent.
GameObject& Prop(GameObject* parent, const std::string& name, PrimitiveMesh mesh, Vector3 size, Vector3 position,
                 Vector4 color) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().localPosition = position;
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.material.name = name;
    r.material.color = color;
    return go;
}

// The food shown with each character, on the spot it walks to; tagged so the showcase mouse notices it.
GameObject& Food(int index, Vector3 at) {
    GameObject& item = GameObject::Create("items" + std::to_string(index));
    item.tag = "Items";
    item.transform().localPosition = at;
    auto& trigger = item.AddComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 0.35f;
    switch (index) {
    case 0:
        // Raised by half its height (0.11 of 0.22), so the box stands on the item's origin instead
        // of sinking into the floor.
        Prop(&item, "Cheese", PrimitiveMesh::Box, Vector3(0.35f, 0.22f, 0.25f), Vector3(0, 0.11f, 0),
             Vector4(0.98f, 0.80f, 0.25f, 1));
        break;
    case 1:
        Prop(&item, "Apple", PrimitiveMesh::Sphere, Vector3(0.3f), Vector3(0, 0.15f, 0), Vector4(0.80f, 0.1f, 0.1f, 1));
        break;
    default:
        // The berries sit at x -0.1, 0 and 0.1; b % 2 is 1 only for the middle one, which moves it
        // 0.03 in z out of the row. Every index from 2 up lands here.
        for (int b = 0; b < 3; ++b)
            Prop(&item, "Berry" + std::to_string(b), PrimitiveMesh::Sphere, Vector3(0.13f),
                 Vector3(-0.1f + 0.1f * static_cast<float>(b), 0.07f, 0.03f * static_cast<float>(b % 2)),
                 Vector4(0.45f, 0.12f, 0.55f, 1));
    }
    return item;
}

// Makes one showcase mouse, visible and with its agent enabled; the scene builder hides the ones
// that should not show at first.
GameObject& Mouse(int index, Vector3 at) {
    GameObject& mouse = GameObject::Create("Players" + std::to_string(index));
    mouse.tag = "Player";
    mouse.transform().localPosition = at;
    MouseModel::Build(mouse, MouseModel::CharacterMaterial(index));
    mouse.transform().localScale = Vector3(0.7f);
    auto& body = mouse.AddComponent<SphereCollider>();
    body.center = Vector3(0.0f, 0.3f, 0.2f);
    body.radius = 0.45f;
    auto& agent = mouse.AddComponent<NavMeshAgent>();
    agent.speed = 1.2f;
    agent.angularSpeed = 360.0f;
    agent.stoppingDistance = 0.25f;
    agent.radius = 0.25f;
    agent.height = 0.4f;
    auto& anim = mouse.AddComponent<Animator>();
    anim.AddState("Idle");
    anim.AddState("Walk");
    anim.AddState("Eat");
    // The only transition declared here: from any state into Eat on the "Eating" parameter. None
    // leads back to Idle or Walk.
    anim.AddTransition({"*", "Eat", "Eating", Animator::Condition::If, 0.0f});
    mouse.AddComponent<Eating>();
    return mouse;
}
} // namespace

void BuildCharacterSelectionScene(Scene& /*scene*/) {
    // Comes before any button is made, since the buttons below name their sprites.
    MenuStyle::DefineSprites();

    GameObject& cam = GameObject::Create("Main Camera");
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 45.0f;
    camera.backgroundColor = Vector4(0.30f, 0.22f, 0.16f, 1.0f);
    cam.transform().localPosition = Vector3(0.0f, 1.3f, -2.4f);
    // The position must be set first, because the direction to look in depends on it.
    cam.transform().LookAt(Vector3(0.0f, 0.25f, 0.5f));

    GameObject::Create("AudioClipsSource").AddComponent<AudioClipsSource>().AssignClipsFromAssets();

    // The set: a wooden floor the mice walk on, a skirting wall behind, and a plate on the spot.
    GameObject& floor = Prop(nullptr, "Floor", PrimitiveMesh::Box, Vector3(8.0f, 0.2f, 8.0f), Vector3(0, -0.1f, 1.0f),
                             Vector4(0.62f, 0.45f, 0.30f, 1));
    // Repeats the mesh's size, so change both together. Centred at y -0.1 and 0.2 high, the floor
    // has its top at y 0, where the mice and food are placed.
    auto& ground = floor.AddComponent<BoxCollider>();
    ground.size = Vector3(8.0f, 0.2f, 8.0f);
    ground.walkable = true;
    Prop(nullptr, "Wall", PrimitiveMesh::Box, Vector3(8.0f, 3.0f, 0.2f), Vector3(0, 1.5f, 4.0f),
         Vector4(0.85f, 0.78f, 0.64f, 1));
    GameObject& spot = Prop(nullptr, "target", PrimitiveMesh::Cylinder, Vector3(0.8f, 0.02f, 0.8f),
                            Vector3(-0.3f, 0.01f, 0.3f), Vector4(0.95f, 0.95f, 0.92f, 1));

    GameObject& handlerObject = GameObject::Create("CharacterSelection");
    auto& h = handlerObject.AddComponent<CharacterSelection>();
    handlerObject.AddComponent<FocusNavigator>();
    // Refers to the Back button by name, so the string must match the one created further down.
    handlerObject.AddComponent<MenuKeys>().backButtons = {"BackBtn"};
    // A pointer to the shared game data, not a copy: changes made through it reach everything else
    // that uses it.
    h.Gdata = &GameAssets::gameData();
    h.target = Ref<GameObject>(spot);
    h.Cam = Ref<Camera>(camera);

    for (int i = 0; i < MouseModel::kCharacters; ++i) {
        // Each mouse comes in from the back right and eats on the plate in front of the camera.
        GameObject& mouse = Mouse(i, Vector3(1.9f, 0.0f, 2.2f));
        // Off the plate's centre by 0.25 in both x and z, about 0.35 away, toward the camera's
        // side.
        GameObject& food = Food(i, Vector3(-0.55f, 0.0f, 0.05f));
        GameObject& camSpot = GameObject::Create("CamPosition" + std::to_string(i));
        // Each character has a camera spot of its own, but all start where the camera stands, so
        // the view is the same for each.
        camSpot.transform().localPosition = cam.transform().localPosition;
        // Authored arrangement: the first character with its food; the others hidden and not walking.
        if (i != 0) {
            // The agent is switched off separately from the object, so showing this mouse later
            // does not by itself enable its walking.
            mouse.GetComponent<NavMeshAgent>()->SetEnabled(false);
            mouse.SetActive(false);
            food.SetActive(false);
        }
        // The handler's lists run in parallel: place i in Players, items, CamPosition, SlectBtn
        // and BuyBtn belongs to character i, so each pass must add to all of them.
        h.Players.emplace_back(mouse);
        h.items.emplace_back(food);
        h.CamPosition.emplace_back(camSpot);
    }

    // One shared click call, added to each button beside its own action.
    auto click = MenuStyle::Call(h, &H::GenericBtnClick);
    GameObject& canvas = UiBuild::Canvas("Canvas");
    MenuStyle::Label(canvas, "Title", "Choose your mouse",
                     UiRect::At(Vector2(0.5f, 1.0f), Vector2(0, -40), Vector2(1200, 120)), 80);
    // Select and unlock sit low, between the banner and the spot level selection keeps clear for a double tap.
    for (int i = 0; i < MouseModel::kCharacters; ++i) {
        const std::string n = std::to_string(i);
        // Select and unlock take the same place on screen, so only one of a character's two
        // buttons should show at a time. MenuWalk taps "SlectBtn0" by name, so keep the spelling.
        GameObject& select = MenuStyle::Button(canvas, "SlectBtn" + n, std::string("Play as ") + kNames[i],
                                               UiRect::At(Vector2(0.5f, 0.0f), Vector2(0, 170), Vector2(620, 130)),
                                               MenuStyle::Call(h, &H::CharacterSelect));
        // Carries the character's index to the handler, unlike the select call, which passes none.
        GameObject& buy = MenuStyle::Button(canvas, "BuyBtn" + n, std::string("Unlock ") + kNames[i] + ": Video",
                                            UiRect::At(Vector2(0.5f, 0.0f), Vector2(0, 170), Vector2(720, 130)),
                                            MenuStyle::Call(h, &H::WatchVideo, i), "VideoButton");
        MenuStyle::LockIcon(buy, "BuyBtn" + n + "Icon",
                            UiRect::At(Vector2(0.0f, 0.5f), Vector2(24, 0), Vector2(56, 72)));
        MenuStyle::Also(select, click);
        MenuStyle::Also(buy, click);
        // A screen narrower than the banner's reach (a portrait phone) lifts them clear of it.
        select.AddComponent<BannerClearance>();
        buy.AddComponent<BannerClearance>();
        // Only the first character's select button starts shown, matching the one visible mouse;
        // every unlock button starts hidden.
        select.SetActive(i == 0);
        buy.SetActive(false);
        h.SlectBtn.emplace_back(select);
        h.BuyBtn.emplace_back(buy);
    }
    GameObject& next = MenuStyle::Button(canvas, "NextCharacter", ">",
                                         UiRect::At(Vector2(1.0f, 0.5f), Vector2(-60, 0), Vector2(180, 180)),
                                         MenuStyle::Call(h, &H::NextCharacter), "RoundButton");
    GameObject& previous = MenuStyle::Button(canvas, "PreviousCharacter", "<",
                                             UiRect::At(Vector2(0.0f, 0.5f), Vector2(60, 0), Vector2(180, 180)),
                                             MenuStyle::Call(h, &H::PreviousCharacter), "RoundButton");
    GameObject& back = MenuStyle::Button(canvas, "BackBtn", "Back",
                                         UiRect::At(Vector2(0.0f, 1.0f), Vector2(40, -40), Vector2(260, 110)),
                                         MenuStyle::Call(h, &H::BackScence), "MenuButtonDark");
    for (GameObject* b : {&next, &previous, &back}) MenuStyle::Also(*b, click);
    h.NextArrow = Ref<GameObject>(next);
    // BackArrow is the arrow to the previous character, while BackBtn is the button that calls
    // BackScence.
    h.BackArrow = Ref<GameObject>(previous);
    h.BackBtn = Ref<GameObject>(back);
    // The same plate object also serves as target.
    h.MousePos = Ref<GameObject>(spot);

    // Must follow the floor's collider, the walkable surface to bake. The radius equals the
    // agents' 0.25 and the height of 0.5 leaves room above their 0.4; change them together with
    // the values in Mouse.
    NavMeshBuildSettings bake;
    bake.agentRadius = 0.25f;
    bake.agentHeight = 0.5f;
    bake.cellSize = 0.1f;
    NavMesh::Bake(bake);
}
