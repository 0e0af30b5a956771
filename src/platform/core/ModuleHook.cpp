#include "platform/core/ModuleHook.h"

void ModuleHook::Ensure() {
    // Removing an id the engine already forgot is harmless (ids are never reused).
    if (id_ != 0) Engine::RemovePhaseHook(id_);
    id_ = Engine::AddPhaseHook(phase_, fn_, order_);
}
