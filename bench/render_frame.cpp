// Frame time on the software GL of CI machines (Mesa llvmpipe): a 200-object house scene and the game's first
// loading scene at 1280x720, and level 9 in play at 1280x720 and 1920x1080, each size drawn the way it is now
// ("now") and the way it was before the shadow reach and the UI's programs per look ("before": every lit pixel
// looks the shadow map up, the map is drawn whole every frame with every caster, one UI program for all quads).
// Each frame waits for the GPU (glFinish), so the time is what the CPU rasteriser really spends. Reports the
// median and the 99th percentile frame in milliseconds, the CPU time of all threads per frame and the cores.
#include "actors/MouseController.h"
#include "level/TimeHandler.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/VariableJoystick.h"
#include "scenes/GameScenes.h"

#include "GamePlayBenchScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include <sys/resource.h>

namespace {

// Draws scenes into an offscreen window and reports how long whole frames take. Both benchmarks
// borrow one lazily made window and renderer, skip themselves if that failed, build their scene in
// a freshly reset engine and hand over to a shared timing loop. The house is stepped once and then
// only redrawn, while the loading scene is stepped in every timed frame. Each frame's time goes
// both to the benchmark library and to a list from which the percentiles are taken.
struct Gl {
    std::unique_ptr<Window> window;
    // Declared after the window so that it is destroyed first, while the window still exists.
    std::unique_ptr<FrameRenderer> frame;
    std::string error;
};

// The static is filled on the first call and kept until exit, so a failure is kept too: later
// calls return the same null frame and error text.
Gl& Context() {
    static Gl gl = [] {
        Gl g;
        // The final 0 leaves a video driver already set in the environment in force.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions o;
        o.width = 1280;
        o.height = 720;
        // Swap is inside the timed part, so waiting for the display's refresh would hide the real
        // cost.
        o.vsync = false;
        g.window = Window::Create(o, g.error);
        // Tried only with a window, so a null frame stands for either failure and callers need to
        // test nothing else.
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
    // Starts at 5 for the floor and walls above, so the loop adds 195: 15 full rows of 13, with x
    // from -10 to 9.8 and z from -10 to 10.3, inside the walls at 12.
    int n = 5;
    for (int i = 0; n < 200; ++i, ++n) {
        float x = -10.0f + static_cast<float>(i % 13) * 1.65f;
        float z = -10.0f + static_cast<float>(i / 13) * 1.45f;
        // Height and kind both follow i % 5, so each kind has one height: boxes 0.4, spheres 0.55,
        // cylinders 0.85, cones 1.0. Capsules ignore h and use 1.0.
        float h = 0.4f + 0.15f * static_cast<float>(i % 5);
        Vector4 color(0.3f + 0.05f * static_cast<float>(i % 11), 0.3f + 0.04f * static_cast<float>(i % 7),
                      0.3f + 0.06f * static_cast<float>(i % 9), 1.0f);
        PrimitiveMesh k = kinds[i % 5];
        Vector3 size = k == PrimitiveMesh::Capsule ? Vector3(0.4f, 1.0f, 0.4f) : Vector3(0.8f, h, 0.6f);
        Put(k, {x, size.y * 0.5f, z}, size, color, {0, static_cast<float>(i * 23 % 360), 0});
    }
}

// CPU seconds of this thread: the game, the renderers and the driver's vertex work and binning, all serial.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds of every thread of the process: the rasteriser's threads with the main one.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Times {
    std::vector<double> ms;
    double cpu = 0.0;
    void Report(benchmark::State& state) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.99))];
        state.counters["frames"] = static_cast<double>(ms.size());
        state.counters["cpu_ms"] = cpu * 1000.0 / static_cast<double>(ms.size());
    }
};

void RunFrames(benchmark::State& state, Gl& gl, bool stepEngine) {
    int w = gl.window->width(), h = gl.window->height();
    Screen::SetSize(w, h);
    Times t;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpu = ProcessCpuSeconds();
        if (stepEngine) Engine::Step(1.0f / 60.0f);
        gl.frame->Draw(w, h);
        glFinish();
        gl.window->Swap();
        auto end = std::chrono::steady_clock::now();
        t.cpu += ProcessCpuSeconds() - cpu;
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

void KeepPlaying() {
    if (auto* gp = GamePlayHandler::instance.get(); gp && gp->Player)
        if (auto* m = gp->Player->GetComponent<MouseController>()) m->Health = 1000000;
    if (auto* t = TimeHandler::instance.get()) t->timeLeft = 1.0e6f;
}

// Level 9 past its opening, the mouse running in a wide circle (the camera turns with it), at range(0) x
// range(1); range(2) 1 draws now, 0 as before. A window of its own size for each run.
void BM_Level9Play(benchmark::State& state) {
    const bool now = state.range(2) != 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = static_cast<int>(state.range(0));
    o.height = static_cast<int>(state.range(1));
    o.vsync = false;
    std::string error;
    auto window = Window::Create(o, error);
    Renderer3DOptions scene;
    scene.shadowReach = now;
    scene.keepShadowMap = now;
    Renderer2DOptions ui;
    ui.oneProgram = !now;
    std::unique_ptr<FrameRenderer> frame = window ? FrameRenderer::Create(error, scene, ui) : nullptr;
    if (!frame) {
        state.SkipWithError(("no GL 3.3 context: " + error).c_str());
        return;
    }
    state.SetLabel(now ? "now" : "before");
    int w = window->width(), h = window->height();
    Screen::SetSize(w, h);
    GamePlayBench::Open(9, 60 * 7);
    VariableJoystick::SetHeldAll(Vector2(0.3f, 0.9f));
    KeepPlaying();
    // Warm up: meshes, shaders and the shadow map are made on the first frames.
    for (int i = 0; i < 3; ++i) frame->Draw(w, h);
    glFinish();
    Times t;
    double texels = 0.0, pieces = 0.0, whole = 0.0, mainCpu = 0.0;
    const int mapTexels = scene.shadowMapSize * scene.shadowMapSize;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpu = ProcessCpuSeconds(), mainStart = ThreadCpuSeconds();
        Engine::Step(GamePlayBench::kDt);
        frame->Draw(w, h);
        glFinish();
        window->Swap();
        t.cpu += ProcessCpuSeconds() - cpu;
        mainCpu += ThreadCpuSeconds() - mainStart;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        t.ms.push_back(s * 1000.0);
        if (t.ms.size() % 600 == 0) KeepPlaying();
        texels += frame->renderer3D().stats().shadowTexels;
        whole += frame->renderer3D().stats().shadowTexels == mapTexels ? 1.0 : 0.0;
        pieces += frame->renderer3D().stats().pieces;
    }
    t.Report(state);
    double frames = std::max<double>(1.0, static_cast<double>(t.ms.size()));
    state.counters["shadow_texels"] = texels / frames;
    state.counters["pieces"] = pieces / frames;
    state.counters["map_whole_share"] = whole / frames;
    state.counters["main_cpu_ms"] = mainCpu * 1000.0 / frames;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    const char* lp = std::getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = lp ? std::atof(lp) : 0.0;
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    frame.reset();
    Engine::Reset();
}

} // namespace

BENCHMARK(BM_House200Objects)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstLoadingScene)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Before and now side by side at each size.
BENCHMARK(BM_Level9Play)
    ->ArgNames({"w", "h", "now"})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Iterations(600) // the same ten seconds of play for each
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
