// One headless gameplay frame on the busiest levels with the enemies at work and a guide pathing across the
// house: level 9 (the cat chasing the mouse, the traps) and level 4 (the scorpion). Goal: under 1 ms.
#include "actors/DestinationFinderManager.h"
#include "actors/EnemyController.h"
#include "actors/MouseController.h"
#include "level/GamePlayHandler.h"
#include "level/TimeHandler.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VariableJoystick.h"
#include "scenes/GamePlayScene.h"
#include "sound/SoundManager.h"
#include "state/GameAssets.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"

#include "GamePlayBenchScene.h"

#include <benchmark/benchmark.h>

namespace {
using GamePlayBench::kDt;

EnemyController* Enemy() {
    for (auto* e : FindObjectsOfType<EnemyController>()) return e;
    return nullptr;
}

// Opens the gameplay scene on `level` past its opening, with the mouse next to the level's enemy.
void OpenLevel(int level) {
    GamePlayBench::Open(level, 60 * 7);
}

// The mouse stands still, alive, in the enemy's chase range; the enemy never dies; a guide walks to the far habitat.
void Stage() {
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || !gp->Player) return;
    if (auto* m = gp->Player->GetComponent<MouseController>()) m->Health = 1000000;
    if (auto* t = TimeHandler::instance.get()) t->timeLeft = 1.0e6f;
    if (EnemyController* e = Enemy()) {
        e->Health = 1.0e6f;
        // Six units away, on open floor.
        for (Vector3 off : {Vector3(0, 0, -6), Vector3(6, 0, 0), Vector3(-6, 0, 0), Vector3(0, 0, 6)}) {
            NavMeshHit hit;
            Vector3 c = e->transform().position() + off;
            if (!NavMesh::SamplePosition(c, hit, 0.3f)) continue;
            gp->Player->transform().SetPosition(hit.position + Vector3(0.0f, 0.35f, 0.0f));
            break;
        }
    }
    if (auto* guides = DestinationFinderManager::instance.get()) {
        if (GameObject* habitat = GameObject::Find("Habitat")) guides->DestinationFinder(*habitat);
    }
}

void BM_ItemsFrameWithEnemyAndGuide(benchmark::State& state) {
    OpenLevel(static_cast<int>(state.range(0)));
    Stage();
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    int frames = 0;
    for (auto _ : state) {
        Engine::Step(kDt);
        if (++frames % 240 == 0) Stage();
    }
    EnemyController* e = Enemy();
    state.counters["enemyState"] = e ? static_cast<double>(static_cast<int>(e->currentState)) : -1.0;
    state.counters["guide"] = DestinationFinderManager::instance && DestinationFinderManager::instance->currentGuide();
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    Engine::Reset();
}
} // namespace

BENCHMARK(BM_ItemsFrameWithEnemyAndGuide)->Arg(9)->Arg(4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
