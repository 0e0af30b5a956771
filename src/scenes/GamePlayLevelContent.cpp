#include "scenes/GamePlayLevelContent.h"
#include "monetization/BannerClearance.h"

#include "actors/DestinationFinder.h"
#include "actors/DestinationFinderManager.h"
#include "actors/EnemyController.h"
#include "actors/EnemyKinds.h"
#include "actors/GoalPointer.h"
#include "actors/GoalRoute.h"
#include "actors/GuideLeash.h"
#include "actors/LevelGoal.h"
#include "actors/Roataion.h"
#include "actors/RouteTrail.h"
#include "actors/WayPoint.h"
#include "level/ClosingShot.h"
#include "level/FruitBehaviours.h"
#include "level/GamePlayHandler.h"
#include "level/GuidanceMarks.h"
#include "level/LevelCatalog.h"
#include "level/LevelScript.h"
#include "level/LevelWiring.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Log.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuild.h"
#include "scenes/EnemySnapshot.h"
#include "scenes/GamePlayUi.h"
#include "scenes/GuidanceLook.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// How a kind of placement behaves: the layer that gives it its action, and the tag it carries.
struct ItemKind {
    const char* layer;
    const char* tag;
};

// Built on the first call and returned by reference, so the find() and end() that the level loop
// compares belong to the same map. "Home", "Scorpion" and level 7's match box are handled before
// this lookup.
const std::map<std::string, ItemKind>& Kinds() {
    static const std::map<std::string, ItemKind> kinds = {
        {"Banana", {"EatAble", "Banana"}},
        {"Cheese", {"EatAble", "Cheese"}},
        {"Berry", {"EatAble", "Berry"}},
        {"Apple", {"PickAble", "Apple"}},
        // Sticks to collect are plain items; only the fighting stick arms the mouse.
        {"Stick", {"PickAble", "Stick"}},
        {"MatchBox", {"PickAble", "MatchBox"}},
        {"StickForKill", {"PickAble", "StickForKill"}},
        {"KnifeForKill", {"PickAble", "KnifeForKill"}},
    };
    return kinds;
}

// Unlit is for what should look as if it glows: the home ring, the guide and the flames.
Material Paint(const std::string& name, Vector4 color, bool unlit = false) {
    Material m;
    m.name = name;
    m.color = color;
    m.unlit = unlit;
    return m;
}

// The position is local to the parent, unlike in Touchable() and Waypoint(), which place in world
// space. The size goes to the renderer and not to the transform's scale, so children and colliders
// of the object are not stretched. No collider is added.
GameObject& Shape(GameObject& parent, const std::string& name, PrimitiveMesh mesh, Vector3 at, Vector3 size,
                  Vector4 color, Vector3 euler = Vector3(0.0f), bool unlit = false) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().localPosition = at;
    go.transform().SetLocalEulerAngles(euler);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.material = Paint(name, color, unlit);
    return go;
}

const Vector4 kBanana{0.98f, 0.86f, 0.22f, 1.0f};
const Vector4 kCheese{1.0f, 0.78f, 0.25f, 1.0f};
const Vector4 kBerry{0.62f, 0.10f, 0.35f, 1.0f};
const Vector4 kApple{0.85f, 0.15f, 0.12f, 1.0f};
const Vector4 kWood{0.52f, 0.36f, 0.20f, 1.0f};
const Vector4 kSteel{0.80f, 0.82f, 0.86f, 1.0f};
const Vector4 kMatch{0.85f, 0.25f, 0.15f, 1.0f};

// The look of a kind, built under `parent` around its origin (items float at their placement height).
void ItemModel(GameObject& parent, const std::string& kind) {
    // A kind without a branch here gets no shapes, and the item would be a trigger that cannot be
    // seen. A new entry in Kinds() therefore needs a branch too.
    if (kind == "Banana") {
        Shape(parent, "BananaBody", PrimitiveMesh::Capsule, Vector3(0), Vector3(0.28f, 0.9f, 0.28f), kBanana,
              Vector3(0, 0, 70));
        // Placed at the upper end of the tilted body: half the length, 0.45, turned by 70 degrees
        // ends at about x = -0.42, y = 0.15.
        Shape(parent, "BananaTip", PrimitiveMesh::Sphere, Vector3(-0.42f, 0.12f, 0), Vector3(0.1f),
              Vector4(0.35f, 0.25f, 0.1f, 1));
    } else if (kind == "Cheese") {
        Shape(parent, "CheeseWedge", PrimitiveMesh::Box, Vector3(0), Vector3(0.7f, 0.45f, 0.5f), kCheese,
              Vector3(0, 25, 0));
    } else if (kind == "Berry") {
        Shape(parent, "BerryFruit", PrimitiveMesh::Sphere, Vector3(0), Vector3(0.42f), kBerry);
        Shape(parent, "BerryLeaf", PrimitiveMesh::Cone, Vector3(0, 0.25f, 0), Vector3(0.2f, 0.12f, 0.2f),
              Vector4(0.2f, 0.55f, 0.2f, 1));
    } else if (kind == "Apple") {
        Shape(parent, "AppleFruit", PrimitiveMesh::Sphere, Vector3(0), Vector3(0.6f), kApple);
        Shape(parent, "AppleStem", PrimitiveMesh::Cylinder, Vector3(0, 0.35f, 0), Vector3(0.05f, 0.18f, 0.05f),
              Vector4(0.35f, 0.22f, 0.1f, 1));
    } else if (kind == "Stick" || kind == "StickForKill") {
        Shape(parent, "StickWood", PrimitiveMesh::Cylinder, Vector3(0), Vector3(0.12f, 1.3f, 0.12f), kWood,
              Vector3(0, 0, 80));
        Shape(parent, "StickTwig", PrimitiveMesh::Cylinder, Vector3(0.2f, 0.15f, 0), Vector3(0.06f, 0.4f, 0.06f), kWood,
              Vector3(0, 0, 35));
    } else if (kind == "KnifeForKill") {
        // The blade spans x from -0.17 to 0.53 and the handle from -0.525 to -0.175, so they all
        // but touch.
        Shape(parent, "KnifeBlade", PrimitiveMesh::Box, Vector3(0.18f, 0, 0), Vector3(0.7f, 0.05f, 0.14f), kSteel);
        Shape(parent, "KnifeHandle", PrimitiveMesh::Box, Vector3(-0.35f, 0, 0), Vector3(0.35f, 0.09f, 0.12f),
              Vector4(0.15f, 0.12f, 0.1f, 1));
    } else if (kind == "MatchBox") {
        // The tray reaches x = 0.4 and the case 0.35, so it looks slightly pulled out; it also
        // stands 0.015 above the case, which keeps the two top faces from coinciding.
        Shape(parent, "MatchBoxCase", PrimitiveMesh::Box, Vector3(0), Vector3(0.7f, 0.25f, 0.45f), kMatch);
        Shape(parent, "MatchBoxTray", PrimitiveMesh::Box, Vector3(0.1f, 0.02f, 0), Vector3(0.6f, 0.24f, 0.4f),
              Vector4(0.95f, 0.9f, 0.8f, 1));
    }
}

// A trigger volume the mouse touches, on a layer; `pos` is where the item floats.
GameObject& Touchable(GameObject& parent, const std::string& name, const std::string& layer, const std::string& tag,
                      Vector3 pos, Vector3 size) {
    GameObject& go = GameObject::Create(name, &parent);
    go.tag = tag;
    // An empty name leaves the object on its default layer. A name must have been defined by then,
    // which BuildGamePlayLevelContent() does first.
    if (!layer.empty()) go.layer = LayerMask::NameToLayer(layer);
    // A world position, so the item lands where the catalogue says even if the level's root is not
    // at the origin.
    go.transform().SetPosition(pos);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    return go;
}

// A home trigger: a glowing ring on the ground and a volume tall enough for the mouse; the object stands on the
// floor, so guides stop beside it.
GameObject& HomeTrigger(GameObject& parent, Vector3 pos, bool active) {
    GameObject& go = GameObject::Create("EndTrigger", &parent);
    go.tag = "EndTrigger";
    // The catalogue's height is dropped, because the ring and the volume are measured from the
    // floor.
    go.transform().SetPosition(Vector3(pos.x, 0.0f, pos.z));
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // Half the box's height, so the volume reaches from the floor up to 1.2.
    box.center = Vector3(0.0f, 0.6f, 0.0f);
    box.size = Vector3(2.2f, 1.2f, 2.2f);
    // The disc lies between 0.01 and 0.05 above the floor, clear of the floor's own surface.
    Shape(go, "HomeGlow", PrimitiveMesh::Cylinder, Vector3(0, 0.03f, 0), Vector3(2.2f, 0.04f, 2.2f),
          Vector4(0.45f, 0.95f, 0.55f, 0.8f), Vector3(0), true);
    go.SetActive(active);
    return go;
}

// Searches depth first, a parent before its children and one root after another, and returns the
// first match. With duplicate names the later ones are not found, so names looked up here should
// be unique in the scene.
GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& list, const std::string& name) {
    for (auto& go : list) {
        if (go->name == name) return go.get();
        if (auto* f = FindIn(go->children(), name)) return f;
    }
    return nullptr;
}

// Also finds inactive objects: during the build nothing is active yet in the usual sense.
GameObject* FindInScene(const GamePlayHandler& gp, const std::string& name) {
    // Null when the handler has no scene or nothing bears the name; callers must test for it.
    if (Scene* s = gp.gameObject().scene()) return FindIn(s->roots(), name);
    return nullptr;
}

// A held copy under the mouse's model: inactive, tagged like the food, its bites as children that go in order.
void HeldFood(GameObject& model, const std::string& tag, const std::vector<std::function<void(GameObject&)>>& bites) {
    GameObject& food = GameObject::Create("Held" + tag, &model);
    food.tag = tag;
    // In front of the model, at the mouth: the bites' own positions are relative to this point.
    food.transform().localPosition = Vector3(0.0f, 0.32f, 0.82f);
    for (size_t i = 0; i < bites.size(); ++i) {
        GameObject& bite = GameObject::Create(tag + "Bite" + std::to_string(i), &food);
        bites[i](bite);
    }
    food.AddComponent<FruitBehaviours>();
    food.SetActive(false);
}

void BuildHeldFood(GamePlayHandler& gp) {
    // The first child is taken to be the model, so an object put ahead of it under the player
    // would get the food instead. Without a model the level content is still built, just without
    // held food.
    if (!gp.Player || gp.Player->childCount() == 0) {
        Log::Error("Level content: the player has no model to hold food");
        return;
    }
    GameObject& model = gp.Player->GetChild(0);
    // Returns a function that HeldFood() calls later with the new bite. It captures by value
    // because the parameters of this lambda are gone by then.
    auto piece = [](PrimitiveMesh mesh, Vector3 at, Vector3 size, Vector4 color) {
        return [=](GameObject& bite) {
            bite.transform().localPosition = at;
            auto& r = bite.AddComponent<MeshRenderer>();
            r.mesh = mesh;
            r.size = size;
            r.material = Paint(bite.name, color);
        };
    };
    // Bites disappear from the far end toward the mouth.
    HeldFood(model, "Banana",
             {piece(PrimitiveMesh::Capsule, Vector3(0.2f, 0.05f, 0), Vector3(0.12f, 0.22f, 0.12f), kBanana),
              piece(PrimitiveMesh::Capsule, Vector3(0.0f, 0.0f, 0), Vector3(0.13f, 0.24f, 0.13f), kBanana),
              piece(PrimitiveMesh::Capsule, Vector3(-0.2f, 0.05f, 0), Vector3(0.12f, 0.22f, 0.12f), kBanana)});
    // Slabs 0.14 wide at steps of 0.15 leave a gap of 0.01, so the bites can be told apart. The
    // three held foods carry the same tags that Kinds() lists on the "EatAble" layer.
    HeldFood(model, "Cheese",
             {piece(PrimitiveMesh::Box, Vector3(0.15f, 0, 0), Vector3(0.14f, 0.2f, 0.22f), kCheese),
              piece(PrimitiveMesh::Box, Vector3(0.0f, 0, 0), Vector3(0.14f, 0.2f, 0.22f), kCheese),
              piece(PrimitiveMesh::Box, Vector3(-0.15f, 0, 0), Vector3(0.14f, 0.2f, 0.22f), kCheese)});
    HeldFood(model, "Berry",
             {piece(PrimitiveMesh::Sphere, Vector3(0.06f, 0, 0), Vector3(0.16f), kBerry),
              piece(PrimitiveMesh::Sphere, Vector3(-0.06f, 0, 0), Vector3(0.16f), kBerry)});
}

// The guide template: a small glowing wisp that walks a little slower than the mouse (8).
void BuildGuidance(GamePlayHandler& gp) {
    GameObject& managerObject = GameObject::Create("DestinationFinderManager");
    auto& manager = managerObject.AddComponent<DestinationFinderManager>();
    GameObject& prefab = GameObject::Create("DestinationFinderPrefab", &managerObject);
    // This object is a pattern for the manager, not a guide at work, so it is switched off before
    // its components go on.
    prefab.SetActive(false);
    auto& agent = prefab.AddComponent<NavMeshAgent>();
    // The leash below reads its pace from here, so this must be set before that line.
    agent.speed = 5.0f;
    agent.acceleration = 20.0f;
    agent.angularSpeed = 720.0f;
    agent.radius = 0.3f;
    agent.height = 0.6f;
    agent.baseOffset = 0.35f;
    prefab.AddComponent<DestinationFinder>();
    // It waits for the mouse when it gets ahead, so a player can follow it.
    prefab.AddComponent<GuideLeash>().pace = agent.speed;
    Shape(prefab, "GuideGlow", PrimitiveMesh::Sphere, Vector3(0), Vector3(0.45f), Vector4(0.55f, 0.95f, 1.0f, 1.0f),
          Vector3(0), true);
    // The low alpha lets the solid core show through the larger sphere.
    Shape(prefab, "GuideHalo", PrimitiveMesh::Sphere, Vector3(0), Vector3(0.8f), Vector4(0.55f, 0.95f, 1.0f, 0.35f),
          Vector3(0), true);
    manager.destinationFinderPrefab = Ref<GameObject>(prefab);
    manager.player = gp.Player;
}

// The marker template, kept inactive on the way-point canvas beside the container the markers go in.
Ref<GameObject> BuildMarkerTemplate(GamePlayHandler& gp) {
    Sprites::Define(GuidanceLook::OutlinedRing("WayPointMarker", Vector4(1.0f, 0.85f, 0.2f, 1.0f)));
    GameObject* canvas = FindInScene(gp, "WayPointCanvas");
    if (!canvas) {
        Log::Error("Level content: no WayPointCanvas for the target markers");
        return {};
    }
    GameObject& marker =
        UiBuild::Image(*canvas, "WayPointMarker", UiRect::Centered({0, 0}, {90, 90}), "WayPointMarker");
    marker.GetComponent<Image>()->raycastTarget = false;
    UiBuild::Text(marker, "WayPointDistance", "", UiRect::At({0.5f, 0.0f}, {0, -48}, {160, 48}), 34,
                  TextAnchor::MiddleCenter, Vector4(1.0f, 0.95f, 0.75f, 1.0f));
    marker.SetActive(false);
    return Ref<GameObject>(marker);
}

// The level's current goal and the pointer that shows the way to it wherever no marker does.
void BuildGoalGuidance(GamePlayHandler& gp) {
    GameObject& goal = GameObject::Create("LevelGoal");
    goal.AddComponent<LevelGoal>();
    goal.AddComponent<GoalRoute>().trail = Ref<RouteTrail>(GameObject::Create("RouteTrail").AddComponent<RouteTrail>());
    auto& pointer = goal.AddComponent<GoalPointer>();
    // As wide over high as the arrow's box below.
    Sprites::Define(
        GuidanceLook::OutlinedTriangle("GoalPointerArrow", Vector4(1.0f, 0.85f, 0.2f, 1.0f), 70.0f / 60.0f));
    Sprites::Define("HintNone", Vector4(0.0f), "rounded");
    GameObject* canvas = FindInScene(gp, "WayPointCanvas");
    if (!canvas) return;
    GameObject& holder = UiBuild::Image(*canvas, "GoalPointer", UiRect::Centered({0, 0}, {110, 110}), "HintNone");
    holder.GetComponent<Image>()->raycastTarget = false;
    GameObject& arrow =
        UiBuild::Image(holder, "GoalPointerArrow", UiRect::Centered({0, 0}, {70, 60}), "GoalPointerArrow");
    arrow.GetComponent<Image>()->raycastTarget = false;
    Text* label = UiBuild::Text(holder, "GoalPointerDistance", "", UiRect::At({0.5f, 0.0f}, {0, -30}, {160, 48}), 34,
                                TextAnchor::MiddleCenter, Vector4(1.0f, 0.95f, 0.75f, 1.0f))
                      .GetComponent<Text>();
    holder.SetActive(false);
    Snapshot::Register("Goal", [] {
        nlohmann::json j = nlohmann::json::object();
        auto* g = LevelGoal::instance.get();
        if (!g) return j;
        j["kind"] = LevelGoal::KindName(g->kind);
        if (GameObject* t = g->target.get()) {
            Vector3 p = LevelGoal::Point(*t);
            j["name"] = t->name;
            j["x"] = p.x;
            j["z"] = p.z;
            j["guided"] = GoalPointer::GuidesToward(*t);
        }
        // [x, z] pairs from the next point to walk to on; see docs/headless.md.
        nlohmann::json route = nlohmann::json::array();
        if (auto* r = GoalRoute::instance.get(); r && g->target)
            for (const Vector3& p : r->points()) route.push_back({p.x, p.z});
        j["route"] = std::move(route);
        auto* ptr = GoalPointer::instance.get();
        j["pointer"] = !ptr || !ptr->aimedAt() ? "hidden" : ptr->atEdge() ? "edge" : "over";
        return j;
    });
    pointer.Pointer = Ref<GameObject>(holder);
    pointer.Arrow = Ref<GameObject>(arrow);
    pointer.Distance = Ref<Text>(label);
}

WayPoint& Marker(GameObject& target, const Ref<GameObject>& prefab, bool enabled = true) {
    auto& wp = target.AddComponent<WayPoint>();
    wp.WayPointPrefab = prefab;
    // A marker added as disabled keeps its template but stays idle until a script enables it, as
    // the habitat's does.
    wp.SetEnabled(enabled);
    return wp;
}

// The counter's labels beside the level's counter icon: the number collected, then "/" and the total.
std::pair<Ref<Text>, Ref<Text>> CounterLabels(Levels& level, const char* progressName) {
    // A level without a counter icon yields two empty references, which the callers assign to
    // their script all the same.
    if (!level.Image) return {};
    GameObject& icon = level.Image->gameObject();
    UiRect count;
    // Anchored to the middle of the icon's right edge, with the pivot on the label's own left
    // edge, so positions count rightward from the icon.
    count.anchorMin = count.anchorMax = Vector2(1.0f, 0.5f);
    count.pivot = Vector2(0.0f, 0.5f);
    count.position = Vector2(12.0f, 0.0f);
    count.size = Vector2(70.0f, 80.0f);
    UiRect total = count;
    // Starts at 82, where the first label ends (12 + 70). The first is aligned right and this one
    // left, so "3" and "/5" read as one "3/5" whatever the number of digits.
    total.position = Vector2(82.0f, 0.0f);
    total.size = Vector2(90.0f, 80.0f);
    const Vector4 light(1.0f, 0.98f, 0.9f, 1.0f);
    Text* progress =
        UiBuild::Text(icon, progressName, "0", count, 56, TextAnchor::MiddleRight, light).GetComponent<Text>();
    Text* all = UiBuild::Text(icon, "Total", "/0", total, 56, TextAnchor::MiddleLeft, light).GetComponent<Text>();
    progress->bold = all->bold = true;
    return {Ref<Text>(progress), Ref<Text>(all)};
}

// The tutorial's hints and its habitat, for the level script that asks for them.
TutorialHintViews TutorialHints(GamePlayHandler& gp, const Ref<GameObject>& markerPrefab) {
    TutorialHintViews views;
    Sprites::Define(GuidanceLook::OutlinedTriangle("HintArrow", Vector4(1.0f, 0.9f, 0.3f, 0.95f), 1.0f, 0.06f));
    Sprites::Define("HintPad", Vector4(1.0f, 1.0f, 1.0f, 0.35f), "rounded");
    Sprites::Define("HintNone", Vector4(0.0f), "rounded");
    if (GameObject* main = FindInScene(gp, "MainPanel")) {
        // Points down at the joystick in the bottom-left corner, its label above it. The hint is an unrotated
        // holder, so the label is not turned over with the arrow.
        GameObject& hint =
            UiBuild::Image(*main, "JoystickPointer", UiRect::At({0, 0}, {130, 470}, {300, 220}), "HintNone");
        hint.GetComponent<Image>()->raycastTarget = false;
        hint.AddComponent<BannerClearance>().onlyWhenScaledUp = true;
        GameObject& arrow =
            UiBuild::Image(hint, "JoystickPointerArrow", UiRect::Centered({0, -40}, {140, 140}), "HintArrow");
        arrow.transform().localRotation = QuaternionEuler(0.0f, 0.0f, 180.0f);
        arrow.GetComponent<Image>()->raycastTarget = false;
        UiBuild::Text(hint, "JoystickPointerText", "MOVE", UiRect::At({0.5f, 1}, {0, 0}, {300, 70}), 48);
        hint.SetActive(false);
        views.JoystickPointer = Ref<::Image>(hint.GetComponent<::Image>());
        // The line naming the controls keeps clear of the pointer too (it crosses it on a portrait screen).
        if (GameObject* line = FindInScene(gp, "ControlsHintBar"))
            if (auto* clearance = line->GetComponent<BannerClearance>()) clearance->alsoClearOf.emplace_back(hint);
        // The free right half of the screen turns the camera.
        GameObject& pad =
            UiBuild::Image(*main, "TrackPadImg", UiRect::At({0.75f, 0.55f}, {0, 0}, {520, 360}), "HintPad");
        pad.GetComponent<Image>()->raycastTarget = false;
        UiBuild::Text(pad, "TrackPadImgText", "DRAG HERE TO LOOK", UiRect::Fill(20), 48);
        pad.SetActive(false);
        views.TrackPadImg = Ref<::Image>(pad.GetComponent<::Image>());
    }
    // The burrow of the yard is the habitat; its marker waits for the tutorial's last step.
    if (GameObject* habitat = FindInScene(gp, "Habitat")) {
        Marker(*habitat, markerPrefab, false);
        views.Habitat = Ref<GameObject>(habitat);
    }
    return views;
}

// Flames over what the mouse burns, shown while the level's closing cut-scene plays.
void Fire(GameObject& cut, Vector3 at) {
    // A child of the cut-scene object, so it appears and disappears with it.
    GameObject& fire = GameObject::Create("Fire", &cut);
    fire.transform().SetPosition(Vector3(at.x, 0.0f, at.z));
    Shape(fire, "Logs", PrimitiveMesh::Cylinder, Vector3(0, 0.15f, 0), Vector3(1.4f, 0.3f, 1.4f), kWood);
    // The flames turn against each other, so their facets flicker.
    Shape(fire, "FlameOuter", PrimitiveMesh::Cone, Vector3(0, 1.0f, 0), Vector3(1.2f, 1.8f, 1.2f),
          Vector4(1.0f, 0.45f, 0.1f, 0.9f), Vector3(0), true)
        .AddComponent<Roataion>()
        .Rotation = Vector3(0.0f, 140.0f, 0.0f);
    // Lower and narrower than the outer cone, whose alpha of 0.9 lets a little of it through.
    Shape(fire, "FlameInner", PrimitiveMesh::Cone, Vector3(0, 0.85f, 0), Vector3(0.7f, 1.2f, 0.7f),
          Vector4(1.0f, 0.9f, 0.35f, 1.0f), Vector3(0), true)
        .AddComponent<Roataion>()
        .Rotation = Vector3(0.0f, -220.0f, 0.0f);
}

LevelScript* Script(Levels& level) {
    return level.LevelHandler ? level.LevelHandler->GetComponent<LevelScript>() : nullptr;
}

} // namespace

void BuildGamePlayLevelContent(GamePlayHandler& gp) {
    for (const char* layer : {"EatAble", "PickAble", "FlammAble", "HarmFul", "CaveDoor"}) LayerMask::Define(layer);
    std::string problem;
    std::vector<LevelRecordData> records = LevelCatalog::Load(LevelCatalog::DefaultPath(), &problem);

    Snapshot::Register("Enemy", EnemySnapshot);
    BuildHeldFood(gp);
    BuildGuidance(gp);
    Ref<GameObject> markerPrefab = BuildMarkerTemplate(gp);
    BuildGoalGuidance(gp);
    GuidanceMarks::Register();
    EnemyController* cat = gp.Cat ? gp.Cat->GetComponent<EnemyController>() : nullptr;

    size_t count = std::min(records.size(), gp.levels.size());
    for (size_t n = 0; n < count; ++n) {
        Levels& level = gp.levels[n];
        if (!level.LevelHandler) continue;
        GameObject& root = *level.LevelHandler;
        GameObject* home = nullptr;
        GameObject* burnable = nullptr;
        EnemyController* enemy = nullptr;
        std::map<std::string, int> seen;
        for (const LevelItemPlacement& p : records[n].items) {
            int index = seen[p.kind]++;
            if (p.kind == "Home") {
                // An open home is live from the start and guided to by its level's script; the others open,
                // with their marker, when the goal is met.
                home = &HomeTrigger(root, p.position, p.open);
                if (!p.open) Marker(*home, markerPrefab);
                continue;
            }
            if (EnemyKinds::Find(p.kind)) {
                EnemyPlace place;
                place.parent = &root;
                place.at = p.position;
                enemy = EnemyKinds::Build(p.kind, place, gp);
                continue;
            }
            auto kind = Kinds().find(p.kind);
            if (kind == Kinds().end()) {
                // It may be an enemy kind the table lacks: never guessed into another kind.
                Log::Error("Level content: level " + std::to_string(n) + " names the kind '" + p.kind +
                           "', which is neither an item nor an enemy kind; it is not built");
                continue;
            }
            if (p.burn) {
                // Burnt where it stands: it appears once the script shows it.
                GameObject& thing =
                    Touchable(root, p.kind, "FlammAble", kind->second.tag, p.position, Vector3(1.6f, 1.2f, 1.6f));
                ItemModel(thing, p.kind);
                Marker(thing, markerPrefab);
                thing.SetActive(false);
                burnable = &thing;
                continue;
            }
            GameObject& item = Touchable(root, p.kind + std::to_string(index), kind->second.layer, kind->second.tag,
                                         p.position, Vector3(1.3f, 1.2f, 1.3f));
            ItemModel(item, p.kind);
            level.Pickables.push_back(Ref<GameObject>(item));
        }

        if (LevelScript* script = Script(level)) {
            LevelWiring wiring;
            wiring.level = static_cast<int>(n);
            wiring.home = home;
            wiring.burnable = burnable;
            if (enemy)
                wiring.enemy = &enemy->gameObject();
            else if (level.CatEnable && cat)
                wiring.enemy = &cat->gameObject();
            wiring.CounterLabels = [&level](const char* progressName) { return CounterLabels(level, progressName); };
            wiring.TutorialHints = [&gp, &markerPrefab] { return TutorialHints(gp, markerPrefab); };
            script->Level = wiring.level;
            script->WireLevel(wiring);
        }
        if (burnable && level.EndCutCam) Fire(*level.EndCutCam, burnable->transform().position());
        // Besides the mouse, the closing shot frames what it won: the home it reached, the box it burned, the
        // enemy it fought (the cat is gone once dead; an inactive subject is left out).
        if (auto* shot = level.EndCutCam ? level.EndCutCam->GetComponent<ClosingShot>() : nullptr) {
            GameObject* fought = enemy ? &enemy->gameObject() : nullptr;
            if (!fought && level.CatEnable && cat) fought = &cat->gameObject();
            for (GameObject* won : {home, burnable, fought})
                if (won) shot->subjects.emplace_back(won);
        }
    }
    // Last: it lays its line out after everything it keeps clear of has moved in the frame.
    if (Scene* s = gp.gameObject().scene()) AttachControlsHintRow(*s);
}
