// Level play costs: one headless gameplay frame on the busiest levels (the cat, traps and the guide on level 9;
// the scorpion on level 4), the navigation bake of the house, and a window frame of the gameplay scene at
// 1280x720 on software GL (median and 99th percentile, each frame waiting for the rasteriser).
#include "actors/MouseController.h"
#include "level/GamePlayHandler.h"
#include "level/TimeHandler.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VariableJoystick.h"
#include "scenes/GamePlayScene.h"
#include "sound/SoundManager.h"
#include "state/GameAssets.h"
#include "state/GameManager.h"
#include "state/PersistentDataManager.h"

#include "GamePlayBenchScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using GamePlayBench::kDt;

void OpenLevel(int level) {
    GamePlayBench::OpenPlaying(level);
}

void KeepPlaying() {
    GamePlayBench::KeepPlaying();
}

void BM_GamePlayFrameHeadless(benchmark::State& state) {
    OpenLevel(static_cast<int>(state.range(0)));
    KeepPlaying();
    int frames = 0;
    for (auto _ : state) {
        Engine::Step(kDt);
        if (++frames % 600 == 0) KeepPlaying();
    }
    state.counters["components"] = static_cast<double>(Engine::liveComponentCount());
    // Seconds of game time per second of this thread's time: how far ahead of real time a headless run goes.
    state.counters["game_x"] = benchmark::Counter(kDt * static_cast<double>(frames), benchmark::Counter::kIsRate);
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    Engine::Reset();
}

// The same frame with range(1) extra static box colliders in a grid under the house: what colliders that never
// move cost each frame (nothing, once they are in the world).
void BM_GamePlayFrameHeadlessExtraStatic(benchmark::State& state) {
    OpenLevel(static_cast<int>(state.range(0)));
    GameObject& extras = GameObject::Create("ExtraStatic");
    for (int i = 0; i < state.range(1); ++i) {
        GameObject& go = GameObject::Create("Extra" + std::to_string(i), &extras);
        go.transform().localPosition =
            Vector3(static_cast<float>(i % 50) * 1.5f - 37.0f, -20.0f, static_cast<float>(i / 50) * 1.5f - 30.0f);
        go.AddComponent<BoxCollider>().size = Vector3(1.0f);
    }
    KeepPlaying();
    for (int i = 0; i < 10; ++i) Engine::Step(kDt);
    int frames = 0;
    for (auto _ : state) {
        Engine::Step(kDt);
        if (++frames % 600 == 0) KeepPlaying();
    }
    state.counters["colliders"] = static_cast<double>(PhysicsScene::Get().colliderCount());
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    Engine::Reset();
}

void BM_HouseNavBake(benchmark::State& state) {
    OpenLevel(0);
    for (auto _ : state) {
        bool ok = NavMesh::Bake(HouseNavSettings());
        benchmark::DoNotOptimize(ok);
    }
    state.counters["polygons"] = NavMesh::polygonCount();
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    Engine::Reset();
}

void BM_GamePlayWindowFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    auto window = Window::Create(o, error);
    std::unique_ptr<FrameRenderer> frame;
    if (window) frame = FrameRenderer::Create(error);
    if (!frame) {
        state.SkipWithError(("no GL 3.3 context: " + error).c_str());
        return;
    }
    int w = window->width(), h = window->height();
    Screen::SetSize(w, h);
    OpenLevel(static_cast<int>(state.range(0)));
    KeepPlaying();
    for (int i = 0; i < 3; ++i) frame->Draw(w, h); // meshes, shaders and the shadow map are made first
    glFinish();
    std::vector<double> ms;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Engine::Step(kDt);
        frame->Draw(w, h);
        glFinish();
        window->Swap();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
        if (ms.size() % 600 == 0) KeepPlaying();
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.99))];
    }
    state.counters["draw_calls"] = frame->renderer3D().stats().drawCalls;
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    Engine::Reset();
}
} // namespace

BENCHMARK(BM_GamePlayFrameHeadless)->Arg(9)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GamePlayFrameHeadlessExtraStatic)->Args({9, 0})->Args({9, 2000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HouseNavBake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePlayWindowFrame)->Arg(9)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// `--callgrind-frames LEVEL N [WARM]`: the headless frame's loop alone, N frames collected by callgrind after WARM
// uncounted ones (run it under `valgrind --tool=callgrind --collect-atstart=no`); bench/frame-cost.sh reads the
// count. The timed loop above runs tens of thousands of frames, most of them after the mouse has come to rest
// against a wall (on level 9 after about 850): WARM skips to that state.
int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--callgrind-frames") {
        OpenLevel(std::atoi(argv[2]));
        KeepPlaying();
        const int frames = std::atoi(argv[3]), warm = argc == 5 ? std::atoi(argv[4]) : 0;
        for (int i = 1; i <= warm + frames; ++i) {
            if (i == warm + 1) CALLGRIND_TOGGLE_COLLECT;
            Engine::Step(kDt);
            if (i % 600 == 0) KeepPlaying();
        }
        CALLGRIND_TOGGLE_COLLECT;
        std::printf("frames %d\n", frames);
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        Engine::Reset();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
