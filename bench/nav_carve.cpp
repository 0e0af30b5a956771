// What a door that opens costs the navigation: the tiles under level 4's cave door baked again with the door
// carved out, as the mesh does when the door comes to rest (closed, then swung open).
#include "level/GamePlayHandler.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/ui/UiInput.h"
#include "scenes/GamePlayScene.h"
#include "sound/SoundManager.h"
#include "state/GameAssets.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"

#include <benchmark/benchmark.h>

namespace {
void Boot(Scene&) {
    GameObject& managers = GameObject::Create("Managers");
    managers.AddComponent<GameManager>();
    managers.AddComponent<PersistentDataManager>().GData = &GameAssets::gameData();
}

void BM_CaveDoorCarve(benchmark::State& state) {
    Engine::ResetForTests();
    SingletonSounds<SoundManager>::ResetForTests();
    Application::SetHeadless(true);
    UiInput::Install();
    SceneManager::RegisterScene("Boot", Boot);
    SceneManager::RegisterScene("GamePlay", BuildGamePlayScene);
    SceneManager::LoadFirstScene();
    Engine::Step(1.0f / 60.0f);
    GameManager::instance->LevelSelected = 4;
    GameAssets::gameData().LevelCompleted = 9;
    SceneManager::LoadScene("GamePlay");
    for (int i = 0; i < 60; ++i) Engine::Step(1.0f / 60.0f);
    auto obstacles = FindObjectsOfType<NavMeshObstacle>();
    NavMeshData* mesh = NavMesh::data();
    if (obstacles.empty() || !mesh) {
        state.SkipWithError("level 4 has no cave door obstacle or no mesh");
        return;
    }
    std::vector<Vector3> corners = obstacles.front()->WorldCorners();
    std::vector<NavCarve> carves = {NavCarve::FromCorners(corners)};
    Vector3 lo(1e9f), hi(-1e9f);
    for (const Vector3& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    for (auto _ : state) {
        bool changed = NavMeshBuilder::RebuildTiles(*mesh, lo, hi, carves);
        benchmark::DoNotOptimize(changed);
    }
    Engine::ResetForTests();
}
} // namespace

BENCHMARK(BM_CaveDoorCarve)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
