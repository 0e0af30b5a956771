// One frame of the game, in the order DESIGN.md gives, plus hooks for the modules that run inside it.
#pragma once

#include "platform/core/GameObject.h"

#include <functional>
#include <vector>

enum class EnginePhase { Input, Physics, Navigation, Dispatch, Render, EndOfFrame };

class Engine {
public:
    // Input hooks, Start, Update, due scheduled calls and routines, tweens, Physics hooks, Navigation hooks,
    // LateUpdate, Dispatch hooks, Render hooks, EndOfFrame hooks, destroys, the pending scene load.
    static void Step(float unscaledDt);
    static int AddPhaseHook(EnginePhase phase, std::function<void()> hook);
    static void RemovePhaseHook(int id);
    // A source that tells whether something covers the game (a full-screen ad). At the start of every frame,
    // while any source says so or the app is in the background, scaled time holds and game input reads as
    // idle (Time::held, Input::SetSuspended). Cleared with the hooks.
    static int AddCoverSource(std::function<bool()> covered);
    static void RemoveCoverSource(int id);

    // Every component of the loaded scenes (survivors included), in creation order.
    static void ForEachComponent(const std::function<void(Component&)>& fn);
    template <class T> static void ForEachActiveComponent(const std::function<void(T&)>& fn) {
        ForEachComponent([&](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c); t && c.isActiveAndEnabled()) fn(*t);
        });
    }

    // OnApplicationQuit to every component, once.
    static void RunApplicationQuit();
    static void SendApplicationPause(bool paused);
    // Destroys every object (survivors too) and clears time, schedules, tweens and scenes; hooks stay.
    static void Shutdown();
    // Shutdown plus: hooks and registered scenes cleared (tests).
    static void ResetForTests();
    static int64_t liveComponentCount();
};

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine::ForEachComponent([&](Component& c) {
        if (auto* t = dynamic_cast<T*>(&c)) {
            if (c.isDestroyed()) return;
            if (includeInactive || c.isActiveAndEnabled()) out.push_back(t);
        }
    });
    return out;
}

template <class T> T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}
