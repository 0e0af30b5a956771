// A small gameplay world for the item, objective and actor tests: the game manager, the gameplay UI's action
// buttons and info bar, the orchestrator with a level record for each of the game's levels, and the player mouse
// with its held food.
#pragma once

#include "actors/DestinationFinderManager.h"
#include "actors/MouseController.h"
#include "level/FruitBehaviours.h"
#include "level/GamePlayHandler.h"
#include "level/LevelCatalog.h"
#include "level/PlayerTriggerToOtherObjects.h"
#include "level/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiInput.h"
#include "sound/AudioClipsSource.h"
#include "state/GameManager.h"
#include "state/GameTestSupport.h"
#include "state/PersistentDataManager.h"

#include <string>
#include <vector>

namespace itemtest {

// Builds its world object by object instead of opening the gameplay scene, so a test has only the
// items it places itself. SetUp wires the managers, the buttons and the player to one another. A
// test then picks a level with Select, places volumes with Item and brings the mouse into them
// with MoveMouseTo.
class ItemsWorld : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        UiInput::Install();
        // Defined before any item is made, because Item looks its layer up by name.
        for (const char* layer : {"EatAble", "PickAble", "FlammAble", "HarmFul", "CaveDoor"}) LayerMask::Define(layer);

        GameObject& gmObj = GameObject::Create("GameManager");
        gm = &gmObj.AddComponent<GameManager>();
        // A level's end saves the progress record.
        auto& data = gmObj.AddComponent<PersistentDataManager>();
        data.GData = &GameAssets::gameData();

        GameObject& clipsObj = GameObject::Create("AudioClipsSource");
        clipsObj.AddComponent<AudioClipsSource>().AssignClipsFromAssets();

        GameObject& canvasObj = UiBuild::Canvas("MainPanel");
        // Found by name after the first canvas is built, not created here, and handed to the
        // UIManager below.
        eventSystem = GameObject::Find("EventSystem");
        GameObject& wayCanvas = UiBuild::Canvas("WayPointCanvas", 1);
        UiBuild::Rect(wayCanvas, "WayPoint", UiRect::Fill());
        // The three buttons are 200 high and set 250 apart, which leaves a gap of 50, so a press
        // in the middle of one cannot land on another.
        GameObject& eat = UiBuild::Button(canvasObj, "EatBtn", "EAT", UiRect::At({1, 0}, {-300, 300}, {200, 200}));
        GameObject& pick = UiBuild::Button(canvasObj, "PickBtn", "PICK", UiRect::At({1, 0}, {-300, 550}, {200, 200}));
        GameObject& flame = UiBuild::Button(canvasObj, "FlameBtn", "BURN", UiRect::At({1, 0}, {-300, 800}, {200, 200}));
        GameObject& info = UiBuild::Text(canvasObj, "InfoText", "", UiRect::At({0.5f, 1}, {0, -60}, {900, 80}));
        // Hidden from the start, so a button a test finds active was shown by the game's own code.
        for (GameObject* b : {&eat, &pick, &flame}) b->SetActive(false);

        GameObject& uiObj = GameObject::Create("UIManager");
        ui = &uiObj.AddComponent<UIManager>();
        ui->MainPanel = Ref<Canvas>(canvasObj.GetComponent<Canvas>());
        ui->WayPointCanvas = Ref<Canvas>(wayCanvas.GetComponent<Canvas>());
        ui->EatBtn = Ref<Button>(eat.GetComponent<Button>());
        ui->PickBtn = Ref<Button>(pick.GetComponent<Button>());
        ui->FlameBtn = Ref<Button>(flame.GetComponent<Button>());
        ui->InfoText = Ref<Text>(info.GetComponent<Text>());
        ui->EventSystem = Ref<GameObject>(eventSystem);

        GameObject& gpObj = GameObject::Create("GamePlayHandler");
        gp = &gpObj.AddComponent<GamePlayHandler>();
        gp->Gdata = &GameAssets::gameData();
        // One record for each level in the catalogue, so that a level's number is a valid index.
        // The records hold only their default values until a test fills them in.
        gp->levels.resize(static_cast<size_t>(LevelCatalog::Count()));

        player = &GameObject::Create("Player");
        player->tag = "Player";
        // Half the controller's height of 1, which puts the mouse's feet at 0. Items are centred
        // at the same height.
        player->transform().localPosition = Vector3(0.0f, 0.5f, 0.0f);
        auto& cc = player->AddComponent<CharacterController>();
        cc.radius = 0.3f;
        cc.height = 1.0f;
        mouse = &player->AddComponent<MouseController>();
        mouse->controller = Ref<CharacterController>(&cc);
        player->AddComponent<PlayerTriggerToOtherObjects>();
        // Created before the stick and the knife to be the player's first child, which is where
        // held food is kept.
        holder = &GameObject::Create("MouseModel", player);
        gp->Player = Ref<GameObject>(player);
        stick = &GameObject::Create("PlayerStick", player);
        stick->SetActive(false);
        knife = &GameObject::Create("PlayerKnife", player);
        knife->SetActive(false);
        gp->PlayerStick = Ref<GameObject>(stick);
        gp->PlayerKnife = Ref<GameObject>(knife);
        // The handler and the mouse are given the same two objects, so what one of them switches
        // on the other sees.
        mouse->Stick = Ref<GameObject>(stick);
        mouse->Knife = Ref<GameObject>(knife);
    }

    // A held food copy under the mouse's first child: inactive, tagged like the world food, with `bites` bites.
    FruitBehaviours& HeldFood(const std::string& tag, int bites) {
        GameObject& food = GameObject::Create("Held" + tag, holder);
        food.tag = tag;
        // The bites are the food's children, numbered from 0: HeldFood("Banana", 3) makes
        // BananaBite0, BananaBite1 and BananaBite2.
        for (int i = 0; i < bites; ++i) GameObject::Create(tag + "Bite" + std::to_string(i), &food);
        auto& fruit = food.AddComponent<FruitBehaviours>();
        food.SetActive(false);
        return fruit;
    }

    // A world item: a 1x1x1 trigger volume on a layer, placed at x along the floor.
    static GameObject& Item(const std::string& name, const std::string& layer, const std::string& tag, float x,
                            GameObject* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        go.tag = tag;
        // An empty layer name leaves the object on the layer it was created with.
        if (!layer.empty()) go.layer = LayerMask::NameToLayer(layer);
        go.transform().localPosition = Vector3(x, 0.5f, 0.0f);
        auto& box = go.AddComponent<BoxCollider>();
        // A trigger reports the mouse without blocking it, so the mouse can stand inside the item.
        box.isTrigger = true;
        box.size = Vector3(1.0f);
        return go;
    }

    // Puts the mouse at x (no sliding: a direct move) and lets the physics step see it.
    void MoveMouseTo(float x) {
        // With a radius of 0.3 the mouse touches an item once their centres are less than 0.8
        // apart along x: an item at 3 starts at 2.5 and is reached from beyond 2.2.
        player->transform().SetPosition(Vector3(x, 0.5f, 0.0f));
        Frames(1);
    }

    // Changes only the selected number. It opens no scene and switches no objects on, so the
    // level's record has to be prepared separately.
    void Select(int level) { gm->LevelSelected = level; }

    // These own nothing. They are filled in by SetUp and are null before it has run.
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    GamePlayHandler* gp = nullptr;
    GameObject* player = nullptr;
    GameObject* holder = nullptr;
    GameObject* stick = nullptr;
    GameObject* knife = nullptr;
    GameObject* eventSystem = nullptr;
    MouseController* mouse = nullptr;
};

} // namespace itemtest
