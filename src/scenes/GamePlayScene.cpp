#include "scenes/GamePlayScene.h"

#include "actors/EnemyKinds.h"
#include "actors/MouseController.h"
#include "level/ClosingShot.h"
#include "level/GamePlayHandler.h"
#include "level/LevelCatalog.h"
#include "level/LevelScript.h"
#include "level/ThirdPersonCamera.h"
#include "level/TimeHandler.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/core/Camera.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "scenes/GamePlayHouse.h"
#include "scenes/GamePlayLevelContent.h"
#include "scenes/GamePlayUi.h"
#include "scenes/MouseModel.h"
#include "sound/AudioClipsSource.h"
#include "state/GameAssets.h"

#include "actors/EnemyGetsAttack.h"
#include "level/MouseTrap.h"
#include "level/PlayerTriggerToOtherObjects.h"

namespace {
// Only the name and colour are set; every other material property keeps its default.
Material Paint(const std::string& name, Vector4 color) {
    Material m;
    m.name = name;
    m.color = color;
    return m;
}

// The objective script the record names, made by its type name. A name that is no level script's is the
// authoring fault to name: the level then runs without a script.
void AddLevelScript(size_t n, const std::string& type, GameObject& go) {
    const std::string level = "Level records: level " + std::to_string(n) + " ";
    if (type.empty()) {
        Log::Error(level + "names no \"handler\" (the type name of its objective script)");
        return;
    }
    std::unique_ptr<Component> script = ComponentTypes::Create(type);
    if (!script) {
        Log::Error(level + "names the handler '" + type + "', which is no registered component type");
        return;
    }
    if (!dynamic_cast<LevelScript*>(script.get())) {
        Log::Error(level + "names the handler '" + type + "', which is not a level script");
        return;
    }
    go.Attach(std::move(script));
}

// The mouse's model inside its capsule: drawn a little smaller and set back, its tail being the only part outside.
GameObject& MouseBody(GameObject& mouse) {
    GameObject& model = MouseModel::Build(mouse, MouseModel::CharacterMaterial(0));
    model.transform().localPosition = Vector3(0.0f, -0.44f, -0.11f);
    model.transform().localScale = Vector3(0.7f);
    return model;
}

// A cut-scene: a director flying its own camera, which outranks the play camera while the object is active.
// One laid round the mouse gets its shot placer and a stand-in for the hidden player.
Ref<GameObject> CutScene(const std::string& name, const std::optional<CutSceneData>& data) {
    if (!data) return {};
    GameObject& go = GameObject::Create(name);
    GameObject& cam = GameObject::Create(name + "Camera", &go);
    auto& camera = cam.AddComponent<Camera>();
    camera.depth = 5.0f;
    camera.fieldOfView = 55.0f;
    auto& director = go.AddComponent<PlayableDirector>();
    director.duration = data->duration;
    director.keyframes = data->keyframes;
    director.cameraTarget = Ref<GameObject>(cam);
    if (!data->keyframes.empty()) {
        cam.transform().SetPosition(data->keyframes.front().position);
        cam.transform().SetEulerAngles(data->keyframes.front().euler);
    }
    if (data->aroundMouse) {
        auto& shot = go.AddComponent<ClosingShot>();
        shot.offsets = data->keyframes;
        GameObject& standIn = GameObject::Create(name + "Mouse", &go);
        MouseBody(standIn);
        standIn.SetActive(false);
        shot.StandIn = Ref<GameObject>(standIn);
    }
    go.SetActive(false);
    return Ref<GameObject>(go);
}

GameObject& BuildPlayer(GamePlayHandler& gp, VariableJoystick* joystick, GameObject& camRig) {
    GameObject& player = GameObject::Create("Player");
    player.tag = "Player";
    // Ray casts of the ground snap and the camera pass through the mouse's own body.
    player.layer = LayerMask::NameToLayer("Ignore Raycast");
    auto& cc = player.AddComponent<CharacterController>();
    // The upright capsule holds the whole mouse, head and snout too, so neither pokes into a wall or a counter:
    // the model is drawn a little smaller and set back, its tail being the only part outside.
    cc.height = 0.88f;
    cc.radius = 0.44f;
    cc.skinWidth = 0.04f;
    cc.stepOffset = 0.25f;
    GameObject& model = MouseBody(player);

    GameObject& stick = GameObject::Create("PlayerStick", &model);
    stick.transform().localPosition = Vector3(0.25f, 0.35f, 0.55f);
    stick.transform().localRotation = QuaternionEuler(70.0f, 0.0f, 0.0f);
    auto& stickMesh = stick.AddComponent<MeshRenderer>();
    stickMesh.mesh = PrimitiveMesh::Cylinder;
    stickMesh.size = Vector3(0.08f, 0.9f, 0.08f);
    stickMesh.material = Paint("HeldStick", Vector4(0.50f, 0.35f, 0.2f, 1));
    stick.SetActive(false);
    GameObject& knife = GameObject::Create("PlayerKnife", &model);
    knife.transform().localPosition = Vector3(0.25f, 0.35f, 0.6f);
    knife.transform().localRotation = QuaternionEuler(80.0f, 0.0f, 0.0f);
    auto& blade = knife.AddComponent<MeshRenderer>();
    blade.size = Vector3(0.1f, 0.7f, 0.03f);
    blade.material = Paint("HeldKnife", Vector4(0.82f, 0.84f, 0.88f, 1));
    knife.SetActive(false);

    // The hit volume, untagged so enemies never read it as the mouse itself: a deep box ahead of the snout and a
    // wide one across the shoulders, so an enemy at the mouse's side is met too; nothing reaches behind it. One
    // object carries both, so one swing counts an enemy once.
    GameObject& attack = GameObject::Create("AttackTrigger", &player);
    auto& ahead = attack.AddComponent<BoxCollider>();
    ahead.isTrigger = true;
    ahead.center = Vector3(0.0f, 0.1f, 1.0f);
    ahead.size = Vector3(1.8f, 1.2f, 2.0f);
    auto& across = attack.AddComponent<BoxCollider>();
    across.isTrigger = true;
    across.center = Vector3(0.0f, 0.1f, 0.35f);
    across.size = Vector3(3.6f, 1.2f, 1.1f);
    attack.AddComponent<EnemyGetsAttack>();
    attack.SetActive(false);

    auto& animator = player.AddComponent<Animator>();
    for (const char* state : {"Idle", "Walk", "Attack", "Eating", "GetDamage", "Dead"}) animator.AddState(state);
    animator.AddTransition({"Idle", "Walk", "Movement", Animator::Condition::Greater, 0.1f});
    animator.AddTransition({"Walk", "Idle", "Movement", Animator::Condition::Less, 0.1f});
    animator.AddTransition({"*", "Attack", "Attack"});
    animator.AddTransition({"*", "Eating", "Eating"});
    animator.AddTransition({"*", "GetDamage", "GetDamage"});
    animator.AddTransition({"*", "Dead", "Dead"});

    auto& mouse = player.AddComponent<MouseController>();
    mouse.controller = Ref<CharacterController>(cc);
    mouse.animatorController = Ref<Animator>(animator);
    // The mouse steers by the rig's steering yaw, which a held stick keeps through the rig's own swings.
    auto* rigFollow = camRig.GetComponent<ThirdPersonCamera>();
    mouse.Cam = rigFollow && rigFollow->steering ? rigFollow->steering : Ref<GameObject>(camRig);
    mouse.variableJoystick = Ref<VariableJoystick>(joystick);
    mouse.AttackTrigger = Ref<GameObject>(attack);
    mouse.Stick = Ref<GameObject>(stick);
    mouse.Knife = Ref<GameObject>(knife);
    player.AddComponent<PlayerTriggerToOtherObjects>();
    player.SetActive(false);

    gp.Player = Ref<GameObject>(player);
    gp.PlayerStick = Ref<GameObject>(stick);
    gp.PlayerKnife = Ref<GameObject>(knife);
    for (int c = 0; c < MouseModel::kCharacters; ++c)
        gp.CharacterMateriarls.push_back(MouseModel::CharacterMaterial(c));
    return player;
}

GameObject& BuildCamRig() {
    GameObject& rig = GameObject::Create("PlayerCam");
    GameObject& cam = GameObject::Create("MainCamera", &rig);
    auto& camera = cam.AddComponent<Camera>();
    camera.depth = 1.0f;
    camera.fieldOfView = 60.0f;
    camera.nearClipPlane = 0.1f;
    auto& follow = rig.AddComponent<ThirdPersonCamera>();
    follow.cameraObject = Ref<GameObject>(cam);
    follow.steering = Ref<GameObject>(GameObject::Create("PlayerSteering"));
    rig.SetActive(false);
    return rig;
}

// A trap that warns from across a room: a red rim round a bright yellow plate reads against wood, tiles and
// grass alike, and its dark bar stands raised over one half until it snaps over to the other about the hinge.
GameObject& BuildTraps(const std::vector<Vector3>& spots) {
    GameObject& traps = GameObject::Create("MouseTraps");
    for (size_t i = 0; i < spots.size(); ++i) {
        GameObject& trap = GameObject::Create("MouseTrap" + std::to_string(i), &traps);
        trap.layer = LayerMask::NameToLayer("HarmFul");
        trap.transform().SetPosition(spots[i]);
        trap.transform().SetEulerAngles(Vector3(0.0f, 37.0f * float(i), 0.0f));
        HouseShape(trap, "Rim", PrimitiveMesh::Box, Vector3(0, 0.03f, 0), Vector3(1.6f, 0.06f, 1.0f),
                   Vector4(0.9f, 0.1f, 0.07f, 1));
        HouseShape(trap, "Base", PrimitiveMesh::Box, Vector3(0, 0.08f, 0), Vector3(1.34f, 0.08f, 0.74f),
                   Vector4(1.0f, 0.95f, 0.2f, 1));
        HouseShape(trap, "Hinge", PrimitiveMesh::Box, Vector3(0, 0.15f, 0), Vector3(0.08f, 0.06f, 0.7f),
                   Vector4(0.12f, 0.12f, 0.14f, 1));
        HouseShape(trap, "Cheese", PrimitiveMesh::Box, Vector3(0.35f, 0.19f, 0), Vector3(0.25f, 0.14f, 0.25f),
                   Vector4(1.0f, 0.62f, 0.1f, 1));
        // Raised by 40 degrees over the -x half; the snap turns it the short way, over the top, to lie flat on
        // the other half.
        GameObject& ring = GameObject::Create("Ring", &trap);
        ring.transform().localPosition = Vector3(0.0f, 0.16f, 0.0f);
        ring.transform().localRotation = QuaternionEuler(0.0f, 0.0f, -40.0f);
        auto& bar = ring.AddComponent<MeshRenderer>();
        bar.size = Vector3(0.62f, 0.06f, 0.7f);
        bar.offset = Vector3(-0.32f, 0.0f, 0.0f);
        bar.material = Paint("TrapBar", Vector4(0.16f, 0.16f, 0.2f, 1));
        auto& volume = trap.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.center = Vector3(0.0f, 0.3f, 0.0f);
        volume.size = Vector3(1.3f, 0.6f, 0.8f);
        trap.AddComponent<MouseTrap>().Ring = Ref<GameObject>(ring);
    }
    traps.SetActive(false);
    return traps;
}

} // namespace

// The agent's sizes are whole numbers of cells: the radius is 2 cells of 0.25, the height 18 and
// the climb 4 cells of 0.1. Keep them so when changing a cell size, or rounding will shift the
// real clearances.
NavMeshBuildSettings HouseNavSettings() {
    NavMeshBuildSettings s;
    s.agentRadius = 0.5f;
    s.agentHeight = 1.8f;
    s.agentClimb = 0.4f;
    s.cellSize = 0.25f;
    s.cellHeight = 0.1f;
    return s;
}

namespace {
void BuildLevels(GamePlayHandler& gp, const std::vector<LevelRecordData>& records, const GamePlayUi& ui) {
    for (size_t i = 0; i < records.size(); ++i) {
        const LevelRecordData& r = records[i];
        std::string n = std::to_string(i);
        Levels level;
        GameObject& spawn = GameObject::Create("PlayerPos" + n);
        spawn.transform().SetPosition(r.spawnPosition);
        spawn.transform().SetEulerAngles(Vector3(0.0f, r.spawnYaw, 0.0f));
        level.PlayerPos = Ref<GameObject>(spawn);
        level.ObjectiveText = r.ObjectiveText;
        level.InfoText = r.InfoText;
        GameObject& objects = GameObject::Create("LevelObjects" + n);
        AddLevelScript(i, r.handler, objects);
        objects.SetActive(false);
        level.LevelHandler = Ref<GameObject>(objects);
        level.HaveMouseTraps = r.HaveMouseTraps;
        level.CatEnable = r.CatEnable;
        if (i < ui.counterImages.size()) level.Image = Ref<Image>(ui.counterImages[i]);
        level.StartCutCam = CutScene("StartCutCam" + n, r.startCut);
        level.EndCutCam = CutScene("EndCutCam" + n, r.endCut);
        level.LevelTime = r.LevelTime;
        level.CaveDoor = r.caveDoor;
        level.CatDamage = r.catDamage;
        gp.levels.push_back(level);
    }
}
} // namespace

namespace {
// The state of play for the headless snapshot ("GamePlay.timeLeft", "GamePlay.player.x", ...).
nlohmann::json PlaySnapshot() {
    // Keys appear only when the object behind them exists, so a reader must allow for missing
    // ones. Without a handler the result is just "active" set to false.
    nlohmann::json j = nlohmann::json::object();
    auto* gp = GamePlayHandler::instance.get();
    j["active"] = gp != nullptr;
    if (!gp) return j;
    j["level"] = gp->levelSelected();
    j["playStarted"] = gp->playStarted();
    j["closing"] = gp->closingStarted();
    if (auto* timer = TimeHandler::instance.get()) {
        j["timeLeft"] = timer->timeLeft;
        j["live"] = timer->live;
        j["check"] = timer->check;
    }
    if (auto* ui = UIManager::instance.get()) {
        j["counterwin"] = ui->counterwin;
        j["counterlose"] = ui->counterlose;
        if (ui->InfoText) j["info"] = ui->InfoText->text;
        if (ui->TimeText) j["time"] = ui->TimeText->text;
    }
    if (gp->Player) {
        Vector3 p = gp->Player->transform().position();
        // The position is reported even while the player is switched off; its "active" value tells
        // the two cases apart.
        j["player"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"active", gp->Player->activeSelf()}};
        if (auto* mouse = gp->Player->GetComponent<MouseController>()) {
            j["player"]["health"] = mouse->Health;
            j["player"]["speed"] = mouse->speed;
        }
    }
    // The camera block is left out while the rig is off, so old follow values are not mistaken for
    // a live view.
    if (gp->PlayerCam && gp->PlayerCam->activeSelf()) {
        if (auto* rig = gp->PlayerCam->GetComponent<ThirdPersonCamera>()) {
            j["camera"] = {{"hidden", rig->mouseHidden()},
                           {"by", rig->hiddenBy()},
                           {"distance", rig->currentDistance()},
                           {"pitch", rig->placedPitch()},
                           {"yaw", rig->yaw}};
        }
    }
    return j;
}
} // namespace

void BuildGamePlayScene(Scene& /*scene*/) {
    Snapshot::Register("GamePlay", PlaySnapshot);
    std::string problem;
    std::vector<LevelRecordData> records = LevelCatalog::Load(LevelCatalog::DefaultPath(), &problem);
    if (!problem.empty()) Log::Error("Level records: " + problem);

    // Seen before play and behind every cut-scene: the house from the front garden.
    GameObject& overview = GameObject::Create("SceneCamera");
    overview.transform().SetPosition(Vector3(0.0f, 14.0f, -30.0f));
    overview.transform().SetEulerAngles(Vector3(28.0f, 0.0f, 0.0f));
    overview.AddComponent<Camera>().depth = -1.0f;
    GameObject::Create("AudioClipsSource").AddComponent<AudioClipsSource>().AssignClipsFromAssets();

    HousePlaces house = BuildHouse();
    // The screen first: its scene start must run before the orchestrator's.
    GamePlayUi ui = BuildGamePlayUi(records);

    GameObject& handlerObject = GameObject::Create("GamePlayHandler");
    auto& gp = handlerObject.AddComponent<GamePlayHandler>();
    gp.Gdata = &GameAssets::gameData();

    GameObject& rig = BuildCamRig();
    GameObject& player = BuildPlayer(gp, ui.joystick, rig);
    auto* follow = rig.GetComponent<ThirdPersonCamera>();
    follow->target = Ref<GameObject>(player);
    follow->joystick = Ref<VariableJoystick>(ui.joystick);
    follow->indoorsMin = house.indoorsMin;
    follow->indoorsMax = house.indoorsMax;
    gp.PlayerCam = Ref<GameObject>(rig);

    // The house's cat sleeps until a level with it starts.
    EnemyPlace catPlace;
    catPlace.at = house.catPatrol.empty() ? Vector3(-10.0f, 0.0f, 6.0f) : house.catPatrol.front();
    catPlace.patrol = house.catPatrol;
    catPlace.asleep = true;
    if (EnemyController* cat = EnemyKinds::Build("Cat", catPlace, gp)) gp.Cat = Ref<GameObject>(cat->gameObject());
    gp.MouseTraps = Ref<GameObject>(BuildTraps(house.trapSpots));
    gp.CaveDoor = Ref<GameObject>(house.caveDoor);

    GameObject& timer = GameObject::Create("TimeHandler");
    timer.AddComponent<TimeHandler>();
    timer.SetActive(false);
    gp.TimeHandler = Ref<GameObject>(timer);

    BuildLevels(gp, records, ui);
    BuildGamePlayLevelContent(gp);
    NavMesh::Bake(HouseNavSettings());
}
