// Navigation cost: baking a house-sized scene, a 50-room and a 256-room test mesh, and ten agents pathing on the
// house.
#include "SpaceBenchScenes.h"

#include "platform/core/CpuCount.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavigationScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

void Counters(benchmark::State& state, int boxes) {
    state.counters["boxes"] = boxes;
    state.counters["polygons"] = NavMesh::polygonCount();
    state.counters["cores"] = static_cast<double>(CpuCount::Usable());
}

// House: 4 x 3 rooms of 10 m (40 x 30 m), 20 pieces of furniture each, about 300 boxes. Arg: cell size in mm
// (0: the default, agent radius / 3).
void BM_BakeHouse(benchmark::State& state) {
    Engine::Reset();
    int boxes = SpaceBench::Rooms(4, 3, 10.0f, 20);
    NavMeshBuildSettings s;
    s.cellSize = static_cast<float>(state.range(0)) / 1000.0f;
    s.maxThreads = static_cast<int>(state.range(1));
    for (auto _ : state)
        if (!NavMesh::Bake(s)) state.SkipWithError("bake failed");
    Counters(state, boxes);
    NavMesh::Clear();
    Engine::Reset();
}
BENCHMARK(BM_BakeHouse)->Args({0, 0})->Args({100, 0})->Args({0, 2})->Args({0, 1})->Unit(benchmark::kMillisecond);

// 50 rooms: 10 x 5 rooms of 8 m (80 x 40 m), 10 pieces of furniture each.
void BM_Bake50Rooms(benchmark::State& state) {
    Engine::Reset();
    int boxes = SpaceBench::Rooms(10, 5, 8.0f, 10);
    NavMeshBuildSettings s;
    s.maxThreads = static_cast<int>(state.range(0));
    for (auto _ : state)
        if (!NavMesh::Bake(s)) state.SkipWithError("bake failed");
    Counters(state, boxes);
    NavMesh::Clear();
    Engine::Reset();
}
BENCHMARK(BM_Bake50Rooms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::vector<unsigned char> MeshBytes() {
    NavMeshData* d = NavMesh::data();
    return d ? d->Serialize() : std::vector<unsigned char>{};
}

// One thread baking a grid of 10 m rooms, 20 pieces of furniture each: args rooms across, rooms deep, and the
// path (0: the reference bake, as the bake was before: a line cast down every column and Recast's own voxel
// passes; 1: unrotated boxes filled row by row and our own filters, compact field, erosion, distance field and
// regions). `same` is 1 when the tiles come out byte for byte as the reference bake makes them.
void BM_BakeRoomsOneThread(benchmark::State& state) {
    Engine::Reset();
    int boxes = SpaceBench::Rooms(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 10.0f, 20);
    NavMeshBuildSettings s;
    s.maxThreads = 1;
    s.referenceBake = true;
    if (!NavMesh::Bake(s)) state.SkipWithError("bake failed");
    std::vector<unsigned char> reference = MeshBytes();
    s.referenceBake = state.range(2) == 0;
    for (auto _ : state)
        if (!NavMesh::Bake(s)) state.SkipWithError("bake failed");
    Counters(state, boxes);
    state.counters["same"] = MeshBytes() == reference ? 1 : 0;
    NavMesh::Clear();
    Engine::Reset();
}
BENCHMARK(BM_BakeRoomsOneThread)
    ->ArgNames({"x", "z", "new"})
    ->Args({4, 3, 0})
    ->Args({4, 3, 1})
    ->Args({16, 16, 0})
    ->Args({16, 16, 1})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

// Ten agents on the house mesh. Arg 0: they walk paths set once (and again on arrival). Arg 1: every agent is
// sent every frame to where a mouse running over the floor is now (enemies chasing the mouse). Arg 2: the same
// toward a point circling straight through walls and furniture, which keeps forcing full searches (worst case).
void BM_TenAgentsFrame(benchmark::State& state) {
    Engine::Reset();
    SpaceBench::Rooms(4, 3, 10.0f, 20);
    if (!NavMesh::Bake()) state.SkipWithError("bake failed");
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> ux(1.0f, 39.0f), uz(1.0f, 29.0f);
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> goals;
    for (int i = 0; i < 10; ++i) {
        GameObject& go = GameObject::Create("Agent" + std::to_string(i));
        Vector3 start(5.0f + 10.0f * static_cast<float>(i % 4), 0, 5.0f + 10.0f * static_cast<float>(i / 4));
        NavMeshHit hit;
        if (NavMesh::SamplePosition(start, hit, 4.0f)) start = hit.position; // not inside a piece of furniture
        go.transform().localPosition = start;
        auto& a = go.AddComponent<NavMeshAgent>();
        a.speed = 4.0f;
        a.stoppingDistance = 0.5f;
        agents.push_back(&a);
        goals.emplace_back(ux(rng), 0.0f, uz(rng));
        a.SetDestination(goals.back());
    }
    Engine::Step(1.0f / 60.0f); // sets the frame step the agents walk by
    NavigationScene& nav = NavigationScene::Get();
    // The mouse's run: a wandering agent at the mouse's speed, recorded before the timing starts.
    std::vector<Vector3> run;
    {
        auto& mouse = GameObject::Create("Mouse").AddComponent<NavMeshAgent>();
        mouse.Warp(agents[0]->transform().position());
        mouse.speed = 8.0f;
        mouse.SetDestination({35, 0, 25});
        std::vector<NavMeshAgent*> others = agents;
        for (auto* a : others) a->SetEnabled(false);
        for (int f = 0; f < 1200; ++f) {
            if (mouse.remainingDistance() < 0.5f) mouse.SetDestination(Vector3(ux(rng), 0.0f, uz(rng)));
            nav.Tick();
            run.push_back(mouse.transform().position());
        }
        mouse.SetEnabled(false);
        for (auto* a : others) a->SetEnabled(true);
    }
    const int mode = static_cast<int>(state.range(0));
    int frame = 0;
    float t = 0.0f;
    int onMesh = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        ++frame;
        for (size_t i = 0; i < agents.size(); ++i) {
            if (mode == 1) {
                agents[i]->SetDestination(run[static_cast<size_t>(frame + 97 * static_cast<int>(i)) % run.size()]);
            } else if (mode == 2) {
                Vector3 q(20.0f + 12.0f * std::cos(t * 0.5f + static_cast<float>(i)), 0.0f,
                          15.0f + 9.0f * std::sin(t * 0.5f + static_cast<float>(i)));
                agents[i]->SetDestination(q);
            } else if (agents[i]->remainingDistance() <= agents[i]->stoppingDistance) {
                goals[i] = Vector3(ux(rng), 0.0f, uz(rng));
                agents[i]->SetDestination(goals[i]);
            }
        }
        nav.Tick();
    }
    for (auto* a : agents) onMesh += a->isOnNavMesh() ? 1 : 0;
    if (onMesh != 10) state.SkipWithError("agents fell off the mesh");
    state.counters["cores"] = static_cast<double>(CpuCount::Usable());
    NavMesh::Clear();
    Engine::Reset();
}
BENCHMARK(BM_TenAgentsFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
