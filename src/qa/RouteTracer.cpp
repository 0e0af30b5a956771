/*
 * Turns what the mouse does into `route` trace records by comparing each frame's end with the one
 * before. Observe finds the gameplay handler and the mouse, opens a new round when the handler or
 * level has changed, then reports health losses, death, taken items and a regular position. The
 * last seen values live in one shared RouteState. Emit reads the level and start time from it, so
 * BeginRound fills those in before it sends its first record.
 */
#include "qa/RouteTracer.h"

#include "actors/MouseController.h"
#include "level/GamePlayHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"

#include <vector>

namespace {

struct WatchedItem {
    Ref<GameObject> object;
    const char* taken; // the event its disappearing means
    // Active state when last observed; an event needs the change from true to false.
    bool wasActive;
};

struct RouteState {
    Ref<Component> round; // the gameplay orchestrator of the round being traced
    int level = -1;
    double start = 0.0; // scaled
    // Far in the past, so the first position record is due at once, in the same frame as `start`.
    double lastAt = -1e9;
    int health = 0;
    bool died = false;
    std::vector<WatchedItem> items;
};

RouteState& state() {
    static RouteState s;
    return s;
}

// A null `event` leaves the key out, which marks a plain position record. `extra` is copied last,
// so a key of the same name would replace a standard one.
void Emit(const char* event, const Vector3& p, int health, nlohmann::json extra = nlohmann::json::object()) {
    RouteState& s = state();
    nlohmann::json j = {{"level", s.level}, {"x", p.x},         {"y", p.y},
                        {"z", p.z},         {"health", health}, {"game", Time::time() - s.start}};
    if (event) j["event"] = event;
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
    Trace::Emit("route", j);
}

void BeginRound(GamePlayHandler& gp, const Vector3& p, int health) {
    RouteState& s = state();
    s.round = Ref<Component>(gp);
    s.level = gp.levelSelected();
    s.start = Time::time();
    s.lastAt = -1e9;
    // Starting from the current health keeps a new round from reporting a difference to the
    // previous round as damage.
    s.health = health;
    s.died = false;
    s.items.clear();
    // A level outside the list, or one without a root object, is still traced, only without items.
    if (s.level >= 0 && s.level < static_cast<int>(gp.levels.size()))
        if (GameObject* root = gp.levels[static_cast<size_t>(s.level)].LevelHandler.get()) {
            int eat = LayerMask::NameToLayer("EatAble"), pick = LayerMask::NameToLayer("PickAble");
            int burn = LayerMask::NameToLayer("FlammAble");
            // Only direct children of the level root are looked at; an item nested deeper is not
            // watched.
            for (auto& ch : root->children()) {
                const char* taken = ch->layer == eat    ? "ate"
                                    : ch->layer == pick ? "picked"
                                    : ch->layer == burn ? "burned"
                                                        : nullptr;
                if (taken) s.items.push_back({Ref<GameObject>(*ch), taken, ch->activeInHierarchy()});
            }
        }
    Emit("start", p, health);
}

void Observe() {
    auto* gp = GamePlayHandler::instance.get();
    if (!gp) return;
    GameObject* mouse = gp->Player.get();
    // Returning here leaves the state untouched, so a change made while the mouse is inactive is
    // reported once it is active again.
    if (!mouse || !mouse->activeInHierarchy()) return;
    auto* mc = mouse->GetComponent<MouseController>();
    int health = mc ? mc->Health : 0;
    Vector3 p = mouse->transform().position();
    RouteState& s = state();
    if (s.round.get() != gp || s.level != gp->levelSelected()) BeginRound(*gp, p, health);

    // Several hits within a frame make one record: 100 falling to 50 gives an amount of 50.
    // Healing emits nothing and just raises the value the next frame compares with.
    if (health < s.health) Emit("damage", p, health, {{"amount", s.health - health}});
    if (health <= 0 && !s.died) {
        s.died = true;
        Emit("died", p, health);
    }
    s.health = health;
    for (WatchedItem& w : s.items) {
        bool active = w.object && w.object->activeInHierarchy();
        // The item must still exist, since its name goes into the record; an empty reference ends
        // the watch silently.
        if (w.wasActive && !active && w.object) Emit(w.taken, p, health, {{"item", w.object->name}});
        w.wasActive = active;
    }
    // The small tolerance accepts a sum of frame times that rounds to just under the interval.
    // Counting restarts from now, so with 0.1 s frames the records come every 0.3 s.
    if (Time::time() - s.lastAt >= RouteTracer::kEvery - 1e-9) {
        s.lastAt = Time::time();
        Emit(nullptr, p, health);
    }
}

} // namespace

void RouteTracer::Install() {
    static int hook = 0;
    // Dropping the earlier hook first keeps a repeated call from tracing each frame twice; the
    // cleared state makes the next observed frame begin a round.
    if (hook) Engine::RemovePhaseHook(hook);
    state() = RouteState{};
    // After the frame's moves, hits and eating: what the frame ended with.
    hook = Engine::AddPhaseHook(EnginePhase::EndOfFrame, [] { Observe(); });
}
