// The gameplay scene as the benchmarks open it: a fresh engine, the managers a boot scene makes, every level
// open, then `level` loaded and run for `frames` fixed steps.
#pragma once

#include "actors/MouseController.h"
#include "level/GamePlayHandler.h"
#include "level/TimeHandler.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VariableJoystick.h"
#include "scenes/GamePlayScene.h"
#include "sound/SoundManager.h"
#include "state/GameAssets.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"

namespace GamePlayBench {

constexpr float kDt = 1.0f / 60.0f;

inline void Boot(Scene&) {
    GameObject& managers = GameObject::Create("Managers");
    managers.AddComponent<GameManager>();
    managers.AddComponent<PersistentDataManager>().GData = &GameAssets::gameData();
}

inline void Open(int level, int frames) {
    Engine::Reset();
    SingletonSounds<SoundManager>::ResetForTests();
    Application::SetHeadless(true);
    UiInput::Install();
    SceneManager::RegisterScene("Boot", Boot);
    SceneManager::RegisterScene("GamePlay", BuildGamePlayScene);
    SceneManager::LoadFirstScene();
    Engine::Step(kDt);
    GameManager::instance->LevelSelected = level;
    GameAssets::gameData().LevelCompleted = 9;
    SceneManager::LoadScene("GamePlay");
    for (int i = 0; i < frames; ++i) Engine::Step(kDt);
}

// The gameplay scene on `level`, past its opening cut-scene, with the mouse running, so every frame is one of play.
inline void OpenPlaying(int level) {
    Open(level, 60 * 7);
    VariableJoystick::SetHeldAll(Vector2(0.3f, 0.9f));
}

// Keeps the mouse alive and the clock from running out; call every few hundred frames.
inline void KeepPlaying() {
    if (auto* gp = GamePlayHandler::instance.get(); gp && gp->Player)
        if (auto* m = gp->Player->GetComponent<MouseController>()) m->Health = 1000000;
    if (auto* t = TimeHandler::instance.get()) t->timeLeft = 1.0e6f;
}

} // namespace GamePlayBench
