// Physics cost per frame: a house of about 200 colliders with 20 moving trigger bodies, and the mouse's
// per-frame controller move plus ground ray.
#include "SpaceBenchScenes.h"

#include "platform/core/CpuCount.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Shared by every EventCounter in the scene. Only the step benchmark reports it, after zeroing it
// once its set-up frame has run.
int g_events = 0;

class EventCounter : public Component {
    HM_COMPONENT(EventCounter)
    void OnTriggerEnter(Collider&) override { ++g_events; }
    void OnTriggerExit(Collider&) override { ++g_events; }
};

// The path of one sphere: a circle of `radius` around `centre`, starting at angle `phase` in
// radians. `go` is not owned, so a Mover must not be used once its object is gone.
struct Mover {
    GameObject* go;
    Vector3 centre;
    float radius, phase;
};

// 194 static boxes, then static trigger items up to 200, and 20 moving kinematic trigger spheres.
std::vector<Mover> BuildScene() {
    int boxes = SpaceBench::Rooms(4, 3, 10.0f, 12);
    // Tops the scene up to 200: with 194 boxes it adds six items, at x = 2, 8 and so on to 32.
    // Were Rooms to return more than 200, no item would be added and the total would be off.
    for (int i = boxes; i < 200; ++i) {
        auto& item =
            SpaceBench::Box("Item" + std::to_string(i), {2.0f + 6.0f * static_cast<float>((i - boxes) % 6), 0.5f, 5.0f},
                            {0.6f, 0.6f, 0.6f}, false);
        item.GetComponent<BoxCollider>()->isTrigger = true;
        item.AddComponent<EventCounter>();
    }
    std::vector<Mover> movers;
    for (int i = 0; i < 20; ++i) {
        GameObject& go = GameObject::Create("Mover" + std::to_string(i));
        auto& s = go.AddComponent<SphereCollider>();
        s.radius = 0.4f;
        s.isTrigger = true;
        go.AddComponent<Rigidbody>().isKinematic = true;
        go.AddComponent<EventCounter>();
        // Twenty movers share twelve centres. Mover 12 gets (5, 0.5, 5) like mover 0, but circles
        // at 3 m instead of 2 m and from another angle. The centre is only stored here: the object
        // reaches its circle when Move or CircleMover first places it.
        Vector3 c(5.0f + 10.0f * static_cast<float>(i % 4), 0.5f, 5.0f + 10.0f * static_cast<float>((i / 4) % 3));
        movers.push_back({&go, c, 2.0f + 0.5f * static_cast<float>(i % 5), static_cast<float>(i)});
    }
    return movers;
}

void Move(std::vector<Mover>& movers, float t) {
    for (auto& m : movers) {
        // At 1.5 radians per second a lap takes about 4.2 s, or some 251 frames of 1/60 s.
        float a = t * 1.5f + m.phase;
        m.go->transform().localPosition = m.centre + Vector3(std::cos(a), 0.0f, std::sin(a)) * m.radius;
    }
}

void BM_PhysicsStep200Colliders20Movers(benchmark::State& state) {
    Engine::Reset();
    auto movers = BuildScene();
    Engine::Step(1.0f / 60.0f);
    PhysicsScene& ps = PhysicsScene::Get();
    if (ps.colliderCount() != 220) state.SkipWithError("scene is not 200 + 20 colliders");
    // Drops the events of the set-up frame, so the rate below covers the timed frames only.
    g_events = 0;
    float t = 0.0f;
    int64_t frames = 0;
    for (auto _ : state) {
        // Time advances by a fixed step, not by the clock, so the spheres take the same path on a
        // slow or a fast machine.
        t += 1.0f / 60.0f;
        Move(movers, t);
        ps.Step(); // the Physics phase: sync, overlaps, enter/exit events
        ++frames;
    }
    state.counters["colliders"] = static_cast<double>(ps.colliderCount());
    // A skipped run does no iterations, so the divisor is held at 1 or more.
    state.counters["events_per_frame"] =
        static_cast<double>(g_events) / static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["cores"] = static_cast<double>(CpuCount::Usable());
    Engine::Reset();
}
BENCHMARK(BM_PhysicsStep200Colliders20Movers)->Unit(benchmark::kMicrosecond);

// Follows the same circle as Move, but from Update and the engine's time, so Engine::Step alone
// drives it.
class CircleMover : public Component {
    HM_COMPONENT(CircleMover)
    Vector3 centre{0.0f};
    float radius = 1.0f, phase = 0.0f;
    void Update() override {
        float a = static_cast<float>(Time::time()) * 1.5f + phase;
        transform().localPosition = centre + Vector3(std::cos(a), 0.0f, std::sin(a)) * radius;
    }
};

void BM_EngineFrameWithThatScene(benchmark::State& state) {
    Engine::Reset();
    auto movers = BuildScene();
    for (auto& m : movers) {
        auto& c = m.go->AddComponent<CircleMover>();
        c.centre = m.centre;
        c.radius = m.radius;
        c.phase = m.phase;
    }
    Engine::Step(1.0f / 60.0f);
    for (auto _ : state) Engine::Step(1.0f / 60.0f);
    Engine::Reset();
}
BENCHMARK(BM_EngineFrameWithThatScene)->Unit(benchmark::kMicrosecond);

void BM_MouseMoveAndGroundRay(benchmark::State& state) {
    Engine::Reset();
    // The movers are dropped: nothing drives the spheres here, so only the mouse moves.
    BuildScene();
    GameObject& mouse = GameObject::Create("Mouse");
    mouse.transform().localPosition = {5, 0.25f, 5};
    auto& cc = mouse.AddComponent<CharacterController>();
    cc.radius = 0.15f;
    cc.height = 0.5f;
    cc.stepOffset = 0.1f;
    Engine::Step(1.0f / 60.0f);
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // 8 m/s gives about 0.13 m a frame. The heading turns one radian per second, so an
        // unhindered path would be a circle 16 m across, wider than a 10 m room.
        cc.Move(Vector3(std::cos(t), 0.0f, std::sin(t)) * (8.0f / 60.0f));
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(mouse.transform().position(), {0, -1, 0}, 1.1f, hit));
    }
    Engine::Reset();
}
BENCHMARK(BM_MouseMoveAndGroundRay)->Unit(benchmark::kMicrosecond);

// What every query pays to see the latest transforms: bringing all 220 bodies in line.
void BM_SyncTransforms220(benchmark::State& state) {
    Engine::Reset();
    BuildScene();
    Engine::Step(1.0f / 60.0f);
    // Nothing moves between iterations, so this times a sync that finds the transforms unchanged.
    for (auto _ : state) Physics::SyncTransforms();
    Engine::Reset();
}
BENCHMARK(BM_SyncTransforms220)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
