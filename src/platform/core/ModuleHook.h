// Keeps one engine phase hook of a module registered, also after the engine dropped its hooks (tests reset it).
#pragma once

#include "platform/core/Engine.h"

#include <functional>

class ModuleHook {
public:
    ModuleHook(EnginePhase phase, std::function<void()> fn) : phase_(phase), fn_(std::move(fn)) {}
    // Leaves exactly one registration of the hook. Called when the module gains work (a collider or agent
    // enabled), not every frame: the engine gives no way to ask whether a hook survived a reset.
    void Ensure();

private:
    EnginePhase phase_;
    std::function<void()> fn_;
    int id_ = 0;
};
