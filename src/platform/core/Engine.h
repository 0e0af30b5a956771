// One frame of the game, the only place its order is run, plus hooks for the modules that run inside it.
#pragma once

#include "platform/core/GameObject.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class World;

// The hook points of a frame, in the order Engine::Step runs them.
enum class EnginePhase { Events, Input, Physics, Navigation, Dispatch, EndOfFrame, Render, Audio };

// Where a hook runs within its phase: lowest order first; hooks of one order run in the order they were added.
// Game, QA and test hooks take kDefault unless they need a place; the engine's own hooks take the places below,
// so the frame does not depend on which module happened to register first.
namespace HookOrder {
inline constexpr int kDefault = 0;
// Events: the controllers' events, then the window's (both app).
inline constexpr int kControllers = 100;
inline constexpr int kWindowEvents = 200;
// Input: first the hooks that start or feed the frame's input (kDefault: the bots' first-frame starters), then
// the engine's readers: UI pointer routing (ui), the session recorder (app), the navigation mesh's check for a
// scene that did not bake (nav).
inline constexpr int kUiRouting = 100;
inline constexpr int kSessionRecorder = 200;
inline constexpr int kStaleNavMesh = 300;
// Physics: the collision world's step (physics). Navigation: the agents (nav).
inline constexpr int kPhysicsStep = 100;
inline constexpr int kNavAgents = 100;
// EndOfFrame: the session recorder's quit check (app), then the navigation mesh's note of a pending load (nav).
inline constexpr int kSessionRecorderEnd = 100;
inline constexpr int kNavLoadNote = 200;
// Audio: the mixer moves its voices on by the frame's unscaled step (audio).
inline constexpr int kMixer = 100;
} // namespace HookOrder

class Engine {
public:
    // One whole frame, in this order:
    //  0. Events hooks: the window's and the controllers' events become input and app state
    //  1. the step and the cover check (ads, background: scaled time holds, input idles); Input hooks (UI
    //     clicks and pointers, the session recorder)
    //  2. Start for components that became ready (a newly loaded scene's objects start here)
    //  3. Update
    //  4. due scheduled calls and routines; tweens
    //  5. Physics hooks (moves, trigger enter and exit); Navigation hooks (agents)
    //  6. LateUpdate
    //  7. the main-thread dispatch queue; Dispatch hooks
    //  8. EndOfFrame hooks; this frame's input edges end
    //  9. the quit lifecycle once asked; destroys; the pending scene load (its objects get Awake and OnEnable)
    // 10. Render hooks: the window's draw. Skipped when step 9 loaded a scene, whose objects have had no Start
    //     yet: the next frame starts them and draws, so no picture shows a scene before its Start.
    // 11. Audio hooks (the mixer), every frame.
    // Headless runs have no Events or Render hook. Every loop (window, headless, soak, tests) runs frames only
    // through this.
    static void Step(float unscaledDt);
    // Runs `hook` in `phase` at the place `order` gives it (HookOrder). Ids are never reused within a process.
    static int AddPhaseHook(EnginePhase phase, std::function<void()> hook, int order = HookOrder::kDefault);
    static void RemovePhaseHook(int id);
    // A source that tells whether something covers the game (a full-screen ad). At the start of every frame,
    // while any source says so or the app is in the background, scaled time holds and game input reads as
    // idle (Time::held, Input::SetSuspended). Cleared with the hooks.
    static int AddCoverSource(std::function<bool()> covered);
    static void RemoveCoverSource(int id);

    // Every component of the loaded scenes (survivors included), in creation order.
    static void ForEachComponent(const std::function<void(Component&)>& fn);
    template <class T> static void ForEachActiveComponent(const std::function<void(T&)>& fn) {
        // A copy: `fn` may add or remove components, which rebuilds the list.
        auto items = ComponentsOfType<T>();
        uint64_t version = componentSetVersion();
        for (auto [base, t] : items) {
            // Once the set changed, an entry is used only while the registry still holds it.
            if (componentSetVersion() != version && !IsRegistered(base)) continue;
            if (t->isActiveAndEnabled()) fn(*t);
        }
    }
    // Every component of type T (as itself and as T) in creation order, destroyed ones until they are freed. The
    // list is found again only after a component joined or left, so per-frame look-ups by type walk only their
    // own kind.
    template <class T> static const std::vector<std::pair<Component*, T*>>& ComponentsOfType() {
        struct Cache {
            uint64_t version = 0;
            std::vector<std::pair<Component*, T*>> items;
        };
        static Cache cache;
        if (cache.version != componentSetVersion()) {
            cache.items.clear();
            ForEachComponent([&](Component& c) {
                if (auto* t = dynamic_cast<T*>(&c)) cache.items.emplace_back(&c, t);
            });
            cache.version = componentSetVersion();
        }
        return cache.items;
    }
    // Moves whenever a component joins or leaves the registry and on every Engine::Reset; never repeats within a
    // process, so the per-type lists above cannot outlive the objects they hold.
    static uint64_t componentSetVersion();
    // Compares addresses only: `c` may be gone.
    static bool IsRegistered(const Component* c);

    // OnApplicationQuit to every component, once.
    static void RunApplicationQuit();
    static void SendApplicationPause(bool paused);
    // Puts all the engine holds for the process back to how it started (EngineContext::Reset): the trace sink
    // first, then every object (survivors too, with their teardown callbacks), then the rest: registered scenes,
    // time, input, schedules, tweens, hooks, the application's options, and each module's own state.
    static void Reset();
    static int64_t liveComponentCount();

private:
    // Update (with Late, LateUpdate) for every started, active and enabled component registered before the pass,
    // in creation order.
    template <bool Late> static void RunFrameCalls(World& w);
};

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (auto [base, t] : Engine::ComponentsOfType<T>()) {
        if (t->isDestroyed()) continue;
        if (includeInactive || t->isActiveAndEnabled()) out.push_back(t);
    }
    return out;
}

template <class T> T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}
