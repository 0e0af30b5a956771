// UI cost per frame: 500 UI elements on a canvas, one tap routed through the pointer routing each frame.
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiInput.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct UiScene {
    std::vector<Graphic*> graphics;
    Vector2 firstButton{0.0f};
    int clicks = 0;
};

// Ten panels in a grid, each with twenty labelled buttons and nine images: 10 + 400 + 90 = 500 graphics.
void Build(UiScene& s) {
    Engine::Reset();
    UiInput::Reset();
    UiInput::Install();
    Screen::SetSize(1920, 1080);
    GameObject& canvas = UiBuild::Canvas("Canvas");
    for (int p = 0; p < 10; ++p) {
        float px = -760.0f + 380.0f * static_cast<float>(p % 5);
        float py = p < 5 ? 260.0f : -260.0f;
        GameObject& panel = UiBuild::Panel(canvas, "Panel" + std::to_string(p), UiRect::Centered({px, py}, {360, 500}));
        for (int b = 0; b < 20; ++b) {
            float bx = -120.0f + 80.0f * static_cast<float>(b % 4);
            float by = 200.0f - 50.0f * static_cast<float>(b / 4);
            GameObject& btn = UiBuild::Button(panel, "Btn" + std::to_string(p) + "_" + std::to_string(b), "Go",
                                              UiRect::Centered({bx, by}, {70, 40}));
            btn.GetComponent<Button>()->onClick.AddListener([&s] { ++s.clicks; });
        }
        for (int i = 0; i < 9; ++i)
            UiBuild::Image(panel, "Img" + std::to_string(p) + "_" + std::to_string(i),
                           UiRect::Centered({-140.0f + 35.0f * static_cast<float>(i), -220.0f}, {30, 30}));
    }
    Engine::Step(1.0f / 60.0f);
    s.graphics.clear();
    for (auto* g : FindObjectsOfType<Graphic>()) s.graphics.push_back(g);
    // The first button of the first panel: the routing walks every later element before it reaches it.
    s.firstButton = GameObject::Find("Btn0_0")->GetComponent<RectTransform>()->ScreenRect().center();
}

void QueueTap(Vector2 p) {
    PointerEvent e;
    e.position = p;
    e.type = PointerEvent::Type::Down;
    Input::QueuePointer(e);
    e.type = PointerEvent::Type::Up;
    Input::QueuePointer(e);
}

// A whole engine frame with the tap routed in its input phase.
void BM_UiFrame500WithTap(benchmark::State& state) {
    UiScene s;
    Build(s);
    for (auto _ : state) {
        QueueTap(s.firstButton);
        Engine::Step(1.0f / 60.0f);
    }
    if (s.clicks != static_cast<int>(state.iterations())) state.SkipWithError("the tap did not reach its button");
    state.counters["graphics"] = static_cast<double>(s.graphics.size());
    Engine::Reset();
    UiInput::Reset();
}
BENCHMARK(BM_UiFrame500WithTap)->Unit(benchmark::kMicrosecond);

// The same, plus laying out every element (what the UI renderer reads each frame).
void BM_UiFrame500WithTapAndLayout(benchmark::State& state) {
    UiScene s;
    Build(s);
    for (auto _ : state) {
        QueueTap(s.firstButton);
        Engine::Step(1.0f / 60.0f);
        float sum = 0.0f;
        for (auto* g : s.graphics)
            if (g->isVisible()) sum += g->screenRect().width;
        benchmark::DoNotOptimize(sum);
    }
    Engine::Reset();
    UiInput::Reset();
}
BENCHMARK(BM_UiFrame500WithTapAndLayout)->Unit(benchmark::kMicrosecond);

// The routing alone: the topmost raycast target under a point, over 500 elements.
void BM_UiRaycast500(benchmark::State& state) {
    UiScene s;
    Build(s);
    for (auto _ : state) benchmark::DoNotOptimize(UiInput::RaycastTop(s.firstButton));
    Engine::Reset();
    UiInput::Reset();
}
BENCHMARK(BM_UiRaycast500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
