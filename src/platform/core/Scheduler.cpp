/*
 * Calls component operations by name when their time comes and resumes coroutines once their waits
 * are over. Both kinds of entry sit in lists in the engine context, added by AddInvoke and Start;
 * RunDue fires the due calls first, then resumes the ready routines. Cancelling and stopping only
 * set flags, because the request may come from code that RunDue is running. RunDue later drops the
 * flagged entries, and an engine reset clears both lists.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Comparisons of accumulated time allow for rounding of the summed frame steps.
constexpr double kEpsilon = 1e-9;

struct InvokeEntry {
    Ref<Component> target;
    std::string op;
    double due;
    // RunDue repeats only a period above zero, so 0 also means once.
    double period; // < 0: once
    uint64_t seq;
    int64_t lastFrame = -1;
    bool cancelled = false;
};

struct RoutineEntry {
    uint64_t id;
    Ref<Component> owner;
    const GameObject* object;
    Routine::Handle handle;
    // True while the body is on the call stack; Sweep must not destroy its frame then.
    bool running = false;
    bool stopped = false;
};

void DestroyHandle(RoutineEntry& e) {
    if (e.handle) {
        e.handle.destroy();
        e.handle = nullptr;
    }
}

struct State final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    // Entries are held by pointer so they keep their address when a running operation or routine
    // adds another and the vector grows.
    std::vector<std::unique_ptr<InvokeEntry>> invokes;
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    // The counters go on over a reset: a routine id is never handed out twice.
    uint64_t nextSeq = 1;
    uint64_t nextRoutine = 1;
    void Reset() override {
        invokes.clear();
        // Dropping a coroutine handle does not free its frame, so each is destroyed explicitly.
        for (auto& e : routines) DestroyHandle(*e);
        routines.clear();
    }
};

State& state() {
    return EngineContext::Get<State>();
}

bool Ready(const RoutineWait& w) {
    switch (w.kind) {
    case RoutineWait::Kind::None: return true;
    case RoutineWait::Kind::ScaledTime: return Time::time() + kEpsilon >= w.until;
    case RoutineWait::Kind::UnscaledTime: return Time::unscaledTime() + kEpsilon >= w.until;
    case RoutineWait::Kind::Frame: return Time::frameCount() >= w.frame;
    // An empty predicate counts as met.
    case RoutineWait::Kind::Predicate: return !w.predicate || w.predicate();
    }
    return true;
}

void LogRoutineFailure(Component& c, std::exception_ptr err) {
    try {
        std::rethrow_exception(err);
    } catch (const std::exception& ex) {
        Log::Error(c.GetType().name + " on '" + (c.hasGameObject() ? c.gameObject().name : "?") +
                   "': routine failed: " + ex.what());
    } catch (...) {
        Log::Error(c.GetType().name + ": routine failed");
    }
}

// A WaitUntil condition is the routine's own code, run from the scheduler: its fault ends that routine only.
bool ReadyOrStopped(RoutineEntry& e) {
    try {
        return Ready(e.handle.promise().wait);
    } catch (...) {
        if (Component* c = e.owner.get()) LogRoutineFailure(*c, std::current_exception());
        e.stopped = true;
        return false;
    }
}

void Resume(RoutineEntry& e) {
    Component* c = e.owner.get();
    // A destroyed owner stops at once, not when the destroy is applied at the end of the frame.
    if (!c || c->isDestroyed() || e.stopped || !e.handle) {
        e.stopped = true;
        return;
    }
    e.running = true;
    // Cleared first, so a suspension that sets no new wait is ready at the next pass.
    e.handle.promise().wait = RoutineWait{};
    e.handle.resume();
    e.running = false;
    if (auto err = e.handle.promise().error) {
        e.handle.promise().error = nullptr;
        LogRoutineFailure(*c, err);
        e.stopped = true;
    }
    // Resuming a finished coroutine is undefined behaviour, so it is marked for Sweep.
    if (e.handle.done()) e.stopped = true;
}

void Sweep() {
    auto& r = state().routines;
    for (auto& e : r)
        if (e->stopped && !e->running) DestroyHandle(*e);
    r.erase(std::remove_if(r.begin(), r.end(), [](auto& e) { return e->stopped && !e->running; }), r.end());
}

} // namespace

void Scheduler::AddInvoke(Component& c, const std::string& op, float delay, float period) {
    auto e = std::make_unique<InvokeEntry>();
    e->target = Ref<Component>(c);
    e->op = op;
    e->due = Time::time() + std::max(0.0f, delay);
    e->period = period;
    e->seq = state().nextSeq++;
    state().invokes.push_back(std::move(e));
}

// A null op matches every call of c. IsInvoking ignores cancelled entries although they stay
// listed until RunDue erases them.
void Scheduler::CancelInvokes(Component& c, const std::string* op) {
    for (auto& e : state().invokes)
        if (e->target.get() == &c && (!op || e->op == *op)) e->cancelled = true;
}

bool Scheduler::IsInvoking(const Component& c, const std::string* op) {
    for (auto& e : state().invokes)
        if (!e->cancelled && e->target.get() == &c && (!op || e->op == *op)) return true;
    return false;
}

Coroutine Scheduler::Start(Component& c, Routine routine) {
    auto handle = routine.Release();
    if (!handle) return {};
    auto e = std::make_unique<RoutineEntry>();
    e->id = state().nextRoutine++;
    e->owner = Ref<Component>(c);
    e->object = &c.gameObject();
    e->handle = handle;
    RoutineEntry* raw = e.get();
    state().routines.push_back(std::move(e));
    Resume(*raw); // runs up to its first wait
    return Coroutine{raw->id};
}

void Scheduler::Stop(Component& c, uint64_t id) {
    for (auto& e : state().routines)
        if (e->owner.get() == &c && (id == 0 || e->id == id)) e->stopped = true;
    // The frames go in the next sweep, so a routine may stop itself from inside its own body.
}

void Scheduler::StopOnObject(const GameObject& go) {
    for (auto& e : state().routines) {
        Component* c = e->owner.get();
        // Entries whose owner is gone are stopped too, whatever object they belonged to.
        if (!c || (c->hasGameObject() && &c->gameObject() == &go)) e->stopped = true;
    }
}

void Scheduler::RunDue() {
    auto& s = state();
    int64_t frame = Time::frameCount();
    // Scheduled calls, earliest first; each runs at most once per frame.
    for (;;) {
        // The search starts afresh after each call, since that call may add or cancel entries; one
        // added with no delay runs in this same pass.
        InvokeEntry* next = nullptr;
        for (auto& e : s.invokes) {
            if (e->cancelled || e->lastFrame == frame) continue;
            if (!e->target) {
                e->cancelled = true;
                continue;
            }
            if (Time::time() + kEpsilon < e->due) continue;
            if (!next || e->due < next->due || (e->due == next->due && e->seq < next->seq)) next = e.get();
        }
        if (!next) break;
        next->lastFrame = frame;
        Component* c = next->target.get();
        std::string op = next->op;
        // The entry is updated before the call and not touched after it. The next due time counts
        // from the old one, so lateness does not build up: due 1.0 with period 0.5, run at 1.2, is
        // next due at 1.5. After a long frame the missed repeats catch up one per frame.
        if (next->period > 0.0) {
            next->due += next->period;
        } else {
            next->cancelled = true;
        }
        if (c && !c->isDestroyed()) c->CallOperation(op);
    }
    s.invokes.erase(std::remove_if(s.invokes.begin(), s.invokes.end(), [](auto& e) { return e->cancelled; }),
                    s.invokes.end());

    // Routines, in the order they were started; ones started during this pass wait for the next frame.
    size_t count = s.routines.size();
    // The second bound covers a list that has shrunk while a routine ran.
    for (size_t i = 0; i < count && i < s.routines.size(); ++i) {
        RoutineEntry* e = s.routines[i].get();
        if (e->stopped || e->running) continue;
        if (!e->owner || e->owner->isDestroyed()) {
            e->stopped = true;
            continue;
        }
        if (ReadyOrStopped(*e)) Resume(*e);
    }
    Sweep();
}

size_t Scheduler::runningRoutines() {
    // Includes stopped routines that Sweep has not yet removed.
    return state().routines.size();
}
