// Engine frame cost: 10,000 active objects each with one updating component, and 1,000 running tweens.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public Component {
    HM_COMPONENT(Spinner)
    float angle = 0.0f;
    // One multiply and add per object, so the timing is mostly the engine's cost of reaching each
    // component.
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

void BM_Frame10kUpdatingComponents(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count, so
    // leftover objects would inflate later runs.
    Engine::Reset();
    // Also the divisor for per_component: a 500 us frame over 10,000 objects reports 50 ns.
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) GameObject::Create("Obj" + std::to_string(i)).AddComponent<Spinner>();
    Engine::Step(1.0f / 60.0f); // Start runs once, outside the timing
    for (auto _ : state) Engine::Step(1.0f / 60.0f);
    // Seconds per component per frame (shown as ns).
    state.counters["per_component"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Engine::Reset();
}
BENCHMARK(BM_Frame10kUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Frame1000Tweens(benchmark::State& state) {
    Engine::Reset();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject& go = GameObject::Create("Pulse" + std::to_string(i));
        // With -1 loops the tween repeats without end, so the load stays constant however many
        // frames are timed.
        Tweens::ScaleTo(go, 1.2f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    Engine::Step(1.0f / 60.0f);
    for (auto _ : state) Engine::Step(1.0f / 60.0f);
    // Must come before the reset; fewer than n tweens would mean the timed frames did less work
    // than reported.
    if (Tweens::ActiveCount() != n) state.SkipWithError("tweens stopped running");
    Engine::Reset();
}
BENCHMARK(BM_Frame1000Tweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
