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

#include "GamePlayBenchScene.h"

#include <benchmark/benchmark.h>

namespace {
void BM_CaveDoorCarve(benchmark::State& state) {
    GamePlayBench::Open(4, 60);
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
    Engine::Reset();
}
} // namespace

BENCHMARK(BM_CaveDoorCarve)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
