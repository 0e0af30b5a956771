// A small gameplay scene for tests: the real gameplay UI and orchestrator over hand-made level records (as many as
// the game's level file has), with probe level scripts that record when AfterCutCam runs. Frames run at a fixed
// step.
#pragma once

#include "actors/MouseController.h"
#include "level/GamePlayHandler.h"
#include "level/LevelCatalog.h"
#include "level/LevelScript.h"
#include "level/TimeHandler.h"
#include "level/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Material.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SkinnedMeshRenderer.h"
#include "platform/core/Time.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiInput.h"
#include "scenes/GamePlayScene.h"
#include "scenes/GamePlayUi.h"
#include "sound/AudioClipsSource.h"
#include "sound/SoundManager.h"
#include "state/GameAssets.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"
#include "support/FrameStep.h"
#include "support/GameReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace level_test {

// Drives the real gameplay code over a scene built in code, with level settings a test can change.
// A test edits Config() after SetUp, then Play() loads the boot scene and the gameplay scene;
// BuildRig reads Config() during that second load, so a later edit does not reach the scene
// already built. Probe scripts on the level objects write to Probes(), which the test reads back.
// Both stores are statics that outlive a test, so SetUp replaces them with fresh values.
struct ProbeLog {
    std::vector<std::pair<int, double>> afterCutCam; // (level, scaled time)
};
inline ProbeLog& Probes() {
    static ProbeLog log;
    return log;
}

namespace {
// Every rig level's script: notes when AfterCutCam runs, and for which level.
class LevelProbe : public LevelScript {
    HM_COMPONENT(LevelProbe)

public:
    // Left empty because the probe needs only its own Level number, which BuildRig sets directly.
    void WireLevel(LevelWiring&) override {}
    // Appends instead of overwriting, so a second run shows up as a second entry and the order of
    // calls is kept.
    void AfterCutCam() { Probes().afterCutCam.push_back({Level, Time::time()}); }
    // Binds the method to a text name; renaming the method alone leaves the name as it was.
    static void DeclareOperations(Operations<LevelProbe>& ops) { ops.Add("AfterCutCam", &LevelProbe::AfterCutCam); }
};
} // namespace

// What the rig's level records hold (the same for every level unless a test changes one); as many as the game's
// level file has.
struct RigLevel {
    float startCut = 0.0f; // director duration; 0: no opening cut-scene
    float endCut = 0.0f;   // 0: no closing cut-scene
    float time = 90.0f;
    int pickables = 5;
    bool traps = false;
    bool cat = false;
    bool caveDoor = false;
    int catDamage = 0;
};

struct RigConfig {
    // One default record per catalog level. BuildRig takes its level count from this vector's
    // size, so the texts, the UI and the handler's levels stay equal in number.
    std::vector<RigLevel> levels = std::vector<RigLevel>(static_cast<size_t>(LevelCatalog::Count()));
};
inline RigConfig& Config() {
    static RigConfig c;
    return c;
}

// Both pointers refer to objects held by GameAssets, and BuildRig gives the gameplay handler the
// same gameData, so the managers and the handler work on one shared state.
inline void BuildBoot(Scene&) {
    GameObject& managers = GameObject::Create("Managers");
    managers.AddComponent<GameManager>();
    auto& data = managers.AddComponent<PersistentDataManager>();
    data.GData = &GameAssets::gameData();
    data._GA = &GameAssets::ga();
}

inline void BuildRig(Scene& scene) {
    GameObject::Create("AudioClipsSource").AddComponent<AudioClipsSource>().AssignClipsFromAssets();
    const size_t count = Config().levels.size();
    // These records carry only the texts the UI is built from; times, traps, cut-scenes and the
    // rest go from Config() straight into the handler's levels below.
    std::vector<LevelRecordData> records(count);
    for (size_t i = 0; i < count; ++i) {
        records[i].ObjectiveText = "Objective " + std::to_string(i);
        records[i].InfoText = "Info " + std::to_string(i);
    }
    // Built before the player and the levels, because the joystick is wired into the mouse and
    // counterImages is indexed by level number further down.
    GamePlayUi ui = BuildGamePlayUi(records);

    auto& gp = GameObject::Create("GamePlayHandler").AddComponent<GamePlayHandler>();
    gp.Gdata = &GameAssets::gameData();
    // Distinct names, Fur0 to Fur2, let a test tell which character's material is in use.
    for (int c = 0; c < 3; ++c) {
        Material m;
        m.name = "Fur" + std::to_string(c);
        gp.CharacterMateriarls.push_back(m);
    }

    GameObject& player = GameObject::Create("Player");
    player.tag = "Player";
    GameObject& model = GameObject::Create("Model", &player);
    GameObject::Create("Body", &model).AddComponent<SkinnedMeshRenderer>();
    GameObject& heldBanana = GameObject::Create("HeldBanana", &model);
    // The same tag as the level items carry, so the tag alone does not tell the held banana from a
    // pickable.
    heldBanana.tag = "Banana";
    heldBanana.SetActive(false);
    GameObject& heldApple = GameObject::Create("HeldApple", &model);
    heldApple.tag = "Apple";
    heldApple.SetActive(false);
    GameObject& stick = GameObject::Create("PlayerStick", &model);
    stick.SetActive(false);
    GameObject& knife = GameObject::Create("PlayerKnife", &model);
    knife.SetActive(false);
    GameObject& attack = GameObject::Create("AttackTrigger", &player);
    attack.SetActive(false);
    auto& animator = player.AddComponent<Animator>();
    auto& mouse = player.AddComponent<MouseController>();
    mouse.animatorController = Ref<Animator>(animator);
    mouse.variableJoystick = Ref<VariableJoystick>(ui.joystick);
    mouse.AttackTrigger = Ref<GameObject>(attack);
    mouse.Stick = Ref<GameObject>(stick);
    mouse.Knife = Ref<GameObject>(knife);
    // Switched off only after its children, components and references are in place. While it is
    // inactive, the handler's Player reference is the way to reach it, which is what the fixture's
    // Player() and Mouse() use.
    player.SetActive(false);
    gp.Player = Ref<GameObject>(player);
    gp.PlayerStick = Ref<GameObject>(stick);
    gp.PlayerKnife = Ref<GameObject>(knife);

    // Makes a bare named object that starts switched off, so a test can see by name whether play
    // has switched it on.
    auto inactive = [](const char* name) -> GameObject& {
        GameObject& go = GameObject::Create(name);
        go.SetActive(false);
        return go;
    };
    gp.PlayerCam = Ref<GameObject>(inactive("PlayerCam"));
    gp.Cat = Ref<GameObject>(inactive("Cat"));
    gp.MouseTraps = Ref<GameObject>(inactive("MouseTraps"));
    gp.CaveDoor = Ref<GameObject>(inactive("CaveDoor"));
    GameObject& timer = GameObject::Create("TimeHandler");
    timer.AddComponent<TimeHandler>();
    timer.SetActive(false);
    gp.TimeHandler = Ref<GameObject>(timer);

    for (int i = 0; i < static_cast<int>(count); ++i) {
        const RigLevel& cfg = Config().levels[static_cast<size_t>(i)];
        Levels level;
        GameObject& spawn = GameObject::Create("PlayerPos" + std::to_string(i));
        // Place and turn both follow from the index, so a test can tell which spawn was used:
        // level 3 gives x = 3 and a yaw of 90 degrees.
        spawn.transform().SetPosition(Vector3(float(i), 0.5f, -5.0f));
        spawn.transform().SetEulerAngles(Vector3(0.0f, 30.0f * float(i), 0.0f));
        level.PlayerPos = Ref<GameObject>(spawn);
        level.ObjectiveText = records[i].ObjectiveText;
        level.InfoText = records[i].InfoText;
        GameObject& objects = GameObject::Create("LevelObjects" + std::to_string(i));
        objects.AddComponent<LevelProbe>().Level = i;
        for (int k = 0; k < cfg.pickables; ++k) {
            // Items are children of the level's object, so they go inactive with it and appear
            // only when that level is switched on. Level 2's first item is named Item2_0.
            GameObject& item = GameObject::Create("Item" + std::to_string(i) + "_" + std::to_string(k), &objects);
            item.tag = "Banana";
            level.Pickables.push_back(Ref<GameObject>(item));
        }
        objects.SetActive(false);
        level.LevelHandler = Ref<GameObject>(objects);
        level.HaveMouseTraps = cfg.traps;
        level.CatEnable = cfg.cat;
        level.Image = Ref<Image>(ui.counterImages[static_cast<size_t>(i)]);
        // Makes a cut-scene object only for a positive duration. With startCut at 2, level 3 gets
        // an inactive StartCutCam3 whose director lasts 2 seconds; with the default 0 the
        // reference stays empty, which stands for no cut-scene.
        auto cut = [&](const std::string& name, float duration) -> Ref<GameObject> {
            if (duration <= 0.0f) return {};
            GameObject& go = GameObject::Create(name);
            go.AddComponent<PlayableDirector>().duration = duration;
            go.SetActive(false);
            return Ref<GameObject>(go);
        };
        level.StartCutCam = cut("StartCutCam" + std::to_string(i), cfg.startCut);
        level.EndCutCam = cut("EndCutCam" + std::to_string(i), cfg.endCut);
        level.LevelTime = cfg.time;
        level.CaveDoor = cfg.caveDoor;
        level.CatDamage = cfg.catDamage;
        // Added in index order, so position i in the handler's list matches the spawn, probe and
        // counter image numbered i.
        gp.levels.push_back(level);
    }
    AttachControlsHintRow(scene); // last, as the scene's build does
}

// SetUp registers the scenes but loads none, which leaves a test room to change Config() or swap
// the gameplay scene before it calls Play().
class LevelRigTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        hm_test::ResetGameState();
        PlayerPrefs::DeleteAll(); // the memory store
        UiInput::Install();
        Config() = RigConfig{};
        Probes() = ProbeLog{};
        SceneManager::RegisterScene("Boot", BuildBoot);
        SceneManager::RegisterScene("GamePlay", BuildRig);
        SceneManager::RegisterScene("MainMenu", [](Scene&) {});
    }
    void TearDown() override { hm_test::ResetGameState(); }

    // The authored gameplay scene in place of the rig (the boot and an empty main menu as before).
    static void UseAuthoredGamePlay() {
        // Clearing drops all three scenes, so the boot and main menu are registered again too.
        // Call this before Play(), since it changes only later loads.
        SceneManager::ClearRegistry();
        SceneManager::RegisterScene("Boot", BuildBoot);
        SceneManager::RegisterScene("GamePlay", BuildGamePlayScene);
        SceneManager::RegisterScene("MainMenu", [](Scene&) {});
    }

    // Boots the managers, then opens the gameplay scene on `level` and runs its first frame.
    void Play(int level, int character = 0) {
        SceneManager::LoadFirstScene();
        Frames(1);
        // Set between the two loads: the manager comes with the boot scene, and the choice must
        // stand before the gameplay scene starts.
        GameManager::instance->LevelSelected = level;
        GameManager::instance->CharacterSelected = character;
        SceneManager::LoadScene("GamePlay");
        Frames(1); // the load happens at the end of this frame
        Frames(1); // scene start
    }

    // The accessors from here to Mouse() dereference without a check, so they are valid only once
    // Play() has opened the gameplay scene.
    static GamePlayHandler& Handler() { return *GamePlayHandler::instance; }
    static UIManager& Ui() { return *UIManager::instance; }
    static GameObject& Player() { return *Handler().Player; }
    static MouseController& Mouse() { return *Player().GetComponent<MouseController>(); }
    static GameObject* Find(const std::string& name) { return GameObject::Find(name); }
    // Relies on Find passing over inactive objects. False therefore means inactive or absent, and
    // a misspelt name also gives false.
    static bool Active(const std::string& name) { return GameObject::Find(name) != nullptr; }
};

} // namespace level_test
