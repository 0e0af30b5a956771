// Keeps one engine phase hook of a module registered, also after an engine reset dropped the hooks.
#pragma once

#include "platform/core/Engine.h"

#include <functional>

class ModuleHook {
public:
    // `order` is the hook's place in its phase (HookOrder).
    ModuleHook(EnginePhase phase, int order, std::function<void()> fn)
        : phase_(phase), order_(order), fn_(std::move(fn)) {}
    // Leaves exactly one registration of the hook. Called when the module gains work (a collider or agent
    // enabled), not every frame: the engine gives no way to ask whether a hook survived a reset.
    void Ensure();

private:
    EnginePhase phase_;
    int order_;
    std::function<void()> fn_;
    int id_ = 0;
};
