#include "platform/core/Engine.h"

#include "platform/core/Application.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"

#include <algorithm>
#include <map>

namespace {
struct Hook {
    int id;
    EnginePhase phase;
    int order;
    std::function<void()> fn;
};
struct Hooks final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    // By phase, then order, then id: the order every phase runs in.
    std::vector<Hook> list;
    std::vector<std::pair<int, std::function<bool()>>> covers;
    int nextId = 1;
    bool quitRan = false;
    void Reset() override {
        list.clear();
        covers.clear();
        quitRan = false;
        // nextId goes on: a module still holding an old id must not remove a newer hook by it.
    }
};
Hooks& hooks() {
    return EngineContext::Get<Hooks>();
}
void RunHooks(EnginePhase phase) {
    // Copy: a hook may add or remove hooks.
    std::vector<std::function<void()>> fns;
    for (auto& h : hooks().list)
        if (h.phase == phase) fns.push_back(h.fn);
    for (auto& f : fns) f();
}
} // namespace

int Engine::AddPhaseHook(EnginePhase phase, std::function<void()> hook, int order) {
    auto& l = hooks().list;
    int id = hooks().nextId++;
    // After every hook that runs before it or at its place: equal places keep the order they were added in.
    auto at = std::find_if(l.begin(), l.end(), [&](const Hook& h) {
        return static_cast<int>(h.phase) > static_cast<int>(phase) || (h.phase == phase && h.order > order);
    });
    l.insert(at, Hook{id, phase, order, std::move(hook)});
    return id;
}

void Engine::RemovePhaseHook(int id) {
    auto& l = hooks().list;
    l.erase(std::remove_if(l.begin(), l.end(), [id](auto& h) { return h.id == id; }), l.end());
}

// Ids come from the counter that phase hooks use too, but the lists are separate: an id from here
// works only with RemoveCoverSource.
int Engine::AddCoverSource(std::function<bool()> covered) {
    int id = hooks().nextId++;
    hooks().covers.emplace_back(id, std::move(covered));
    return id;
}

void Engine::RemoveCoverSource(int id) {
    auto& c = hooks().covers;
    c.erase(std::remove_if(c.begin(), c.end(), [id](auto& e) { return e.first == id; }), c.end());
}

namespace {
bool GameCovered() {
    if (Application::inBackground()) return true;
    // Walks the live list, not a copy, so a cover source must not add or remove cover sources
    // while it is being asked.
    for (auto& [id, covered] : hooks().covers)
        if (covered && covered()) return true;
    return false;
}
} // namespace

// It walks the world's call slots, not the whole registry: most components have neither callback.
template <bool Late> void Engine::RunFrameCalls(World& w) {
    auto& comps = w.components();
    auto& slots = w.callSlots(Late);
    const uint64_t epoch = w.compactions();
    size_t keep = 0;
    for (size_t k = 0; k < slots.size(); ++k) {
        const size_t i = slots[k];
        Component* c = i < comps.size() ? comps[i] : nullptr;
        if (!c || (Late ? c->noLateUpdate_ : c->noUpdate_)) continue;
        slots[keep++] = i;
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        try {
            if constexpr (Late)
                c->LateUpdate();
            else
                c->Update();
        } catch (...) {
            SafeCall(*c, Late ? "LateUpdate" : "Update", [] { throw; });
        }
        // The registry was compacted under the pass (a scene loaded at once): its slots mean nothing now.
        if (w.compactions() != epoch) return;
    }
    slots.resize(keep);
}

void Engine::Step(float unscaledDt) {
    World& w = World::Get();
    RunHooks(EnginePhase::Events);
    // The one place that stops the game's clock and input behind an ad or in the background.
    const bool covered = GameCovered();
    Time::BeginFrame(unscaledDt, covered);
    Input::SetSuspended(covered);
    Gamepad::BeginFrame(unscaledDt);
    RunHooks(EnginePhase::Input);
    w.RunStarts();

    RunFrameCalls<false>(w);

    Scheduler::RunDue();
    Tweens::StepAll(Time::deltaTime(), Time::unscaledDeltaTime());
    RunHooks(EnginePhase::Physics);
    RunHooks(EnginePhase::Navigation);

    RunFrameCalls<true>(w);

    MainThreadDispatcher::Drain();
    RunHooks(EnginePhase::Dispatch);
    RunHooks(EnginePhase::EndOfFrame);
    Input::EndFrame();
    Gamepad::EndFrame();

    if (Application::quitRequested() && !hooks().quitRan) RunApplicationQuit();
    w.ProcessDestroyQueue();
    const bool sceneLoaded = w.AdvanceLoad();
    w.Compact();
    if (!sceneLoaded) RunHooks(EnginePhase::Render);
    RunHooks(EnginePhase::Audio);
}

void Engine::ForEachComponent(const std::function<void(Component&)>& fn) {
    auto& comps = World::Get().components();
    size_t n = comps.size();
    // The second bound guards against a callback that shrinks the list. Components added by a
    // callback are not visited.
    for (size_t i = 0; i < n && i < comps.size(); ++i)
        if (comps[i]) fn(*comps[i]);
}

void Engine::RunApplicationQuit() {
    if (hooks().quitRan) return;
    // Marked before the callbacks run, so a nested call from one of them returns at once.
    hooks().quitRan = true;
    Application::SetQuitting(true);
    ForEachComponent([](Component& c) {
        // Disabled and inactive components are told as well, unlike in SendApplicationPause.
        if (c.awoken_ && !c.isDestroyed()) SafeCall(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); });
    });
}

void Engine::SendApplicationPause(bool paused) {
    ForEachComponent([&](Component& c) {
        if (c.awoken_ && c.isActiveAndEnabled())
            SafeCall(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
}

void Engine::Reset() {
    EngineContext::Reset();
}

uint64_t Engine::componentSetVersion() {
    return World::Get().componentSetVersion();
}

// Compares addresses without following the pointer, so it can be asked about a component that may
// already be gone. The search is linear.
bool Engine::IsRegistered(const Component* c) {
    const auto& comps = World::Get().components();
    return std::find(comps.begin(), comps.end(), c) != comps.end();
}

int64_t Engine::liveComponentCount() {
    int64_t n = 0;
    for (auto* c : World::Get().components())
        if (c) ++n;
    return n;
}
