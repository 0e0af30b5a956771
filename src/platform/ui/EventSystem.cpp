/*
 * Tracks enabled event systems in a list kept in EngineContext: OnEnable appends, OnDisable
 * removes, and current() picks from it.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Object.h"

#include <algorithm>
#include <vector>

namespace {
// Enabled event systems, oldest first.
struct Live {
    std::vector<Ref<EventSystem>> list;
};
std::vector<Ref<EventSystem>>& live() {
    return EngineContext::Value<Live>().list;
}
} // namespace

EventSystem* EventSystem::current() {
    for (auto& r : live()) {
        EventSystem* e = r.get();
        // A listed entry may be destroyed or inactive, so the oldest usable one wins.
        if (e && !e->isDestroyed() && e->isActiveAndEnabled()) return e;
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& v = live();
    // Dropping its own entry first prevents duplicates on a repeated enable.
    std::erase_if(v, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    v.emplace_back(*this);
}

void EventSystem::OnDisable() {
    std::erase_if(live(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
}
