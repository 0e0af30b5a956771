// Frame time on the software GL of CI machines (Mesa llvmpipe) at 1280x720: a 200-object house scene and the
// game's first loading scene. Each frame waits for the GPU (glFinish), so the time is what the CPU rasteriser
// really spends. Reports the median and the 99th percentile frame in milliseconds.
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Window.h"
#include "scenes/GameScenes.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct Gl {
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameRenderer> frame;
    std::string error;
};

Gl& Context() {
    static Gl gl = [] {
        Gl g;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.vsync = false;
        g.window = Window::Create(o, g.error);
        if (g.window) g.frame = FrameRenderer::Create(g.error);
        return g;
    }();
    return gl;
}

MeshRenderer& Put(PrimitiveMesh mesh, Vector3 pos, Vector3 size, Vector4 color, Vector3 euler = Vector3(0.0f)) {
    GameObject& go = GameObject::Create("Thing");
    go.transform().localPosition = pos;
    go.transform().SetLocalEulerAngles(euler);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.material.color = color;
    return r;
}

// A furnished room of exactly 200 renderers: floor, four walls, then tables, chairs, shelves and round things.
void BuildHouseScene() {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.transform().localPosition = {0, 7, -13};
    cam.transform().SetLocalEulerAngles({28, 0, 0});
    cam.AddComponent<Camera>();
    Put(PrimitiveMesh::Plane, {0, 0, 0}, {24, 0, 24}, {0.72f, 0.58f, 0.42f, 1});
    Put(PrimitiveMesh::Box, {0, 1.5f, 12}, {24, 3, 0.2f}, {0.9f, 0.88f, 0.8f, 1});
    Put(PrimitiveMesh::Box, {0, 1.5f, -12}, {24, 3, 0.2f}, {0.9f, 0.88f, 0.8f, 1});
    Put(PrimitiveMesh::Box, {12, 1.5f, 0}, {0.2f, 3, 24}, {0.85f, 0.85f, 0.78f, 1});
    Put(PrimitiveMesh::Box, {-12, 1.5f, 0}, {0.2f, 3, 24}, {0.85f, 0.85f, 0.78f, 1});
    const PrimitiveMesh kinds[] = {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                                   PrimitiveMesh::Cylinder, PrimitiveMesh::Cone};
    int n = 5;
    for (int i = 0; n < 200; ++i, ++n) {
        float x = -10.0f + static_cast<float>(i % 13) * 1.65f;
        float z = -10.0f + static_cast<float>(i / 13) * 1.45f;
        float h = 0.4f + 0.15f * static_cast<float>(i % 5);
        Vector4 color(0.3f + 0.05f * static_cast<float>(i % 11), 0.3f + 0.04f * static_cast<float>(i % 7),
                      0.3f + 0.06f * static_cast<float>(i % 9), 1.0f);
        PrimitiveMesh k = kinds[i % 5];
        Vector3 size = k == PrimitiveMesh::Capsule ? Vector3(0.4f, 1.0f, 0.4f) : Vector3(0.8f, h, 0.6f);
        Put(k, {x, size.y * 0.5f, z}, size, color, {0, static_cast<float>(i * 23 % 360), 0});
    }
}

struct Times {
    std::vector<double> ms;
    void Report(benchmark::State& state) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.99))];
        state.counters["frames"] = static_cast<double>(ms.size());
    }
};

void RunFrames(benchmark::State& state, Gl& gl, bool stepEngine) {
    int w = gl.window->width(), h = gl.window->height();
    Screen::SetSize(w, h);
    Times t;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (stepEngine) Engine::Step(1.0f / 60.0f);
        gl.frame->Draw(w, h);
        glFinish();
        gl.window->Swap();
        auto end = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(s);
        t.ms.push_back(s * 1000.0);
    }
    t.Report(state);
}

void BM_House200Objects(benchmark::State& state) {
    Gl& gl = Context();
    if (!gl.frame) {
        state.SkipWithError(("no GL 3.3 context: " + gl.error).c_str());
        return;
    }
    Engine::Reset();
    BuildHouseScene();
    Engine::Step(1.0f / 60.0f);
    // Warm up: meshes, shaders and the shadow map are made on the first frames.
    for (int i = 0; i < 3; ++i) gl.frame->Draw(gl.window->width(), gl.window->height());
    glFinish();
    RunFrames(state, gl, false);
    state.counters["instances"] = gl.frame->renderer3D().stats().instances;
    state.counters["draw_calls"] = gl.frame->renderer3D().stats().drawCalls;
    Engine::Reset();
}

void BM_FirstLoadingScene(benchmark::State& state) {
    Gl& gl = Context();
    if (!gl.frame) {
        state.SkipWithError(("no GL 3.3 context: " + gl.error).c_str());
        return;
    }
    Engine::Reset();
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("hm_bench_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    Application::SetDataPath(data.string());
    Application::SetHeadless(true); // no ad or analytics service tries to reach the network
    RegisterGameScenes();
    SceneManager::LoadScene("FirstLoading");
    for (int i = 0; i < 3; ++i) Engine::Step(1.0f / 60.0f);
    RunFrames(state, gl, true);
    Engine::Reset();
    std::filesystem::remove_all(data);
}

} // namespace

BENCHMARK(BM_House200Objects)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstLoadingScene)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
