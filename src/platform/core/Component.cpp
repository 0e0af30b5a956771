/*
 * Carries out what components share: enabling, calls by name and routines. Enable changes are
 * handed to World, timed calls and routines to Scheduler, and operation names are looked up in the
 * component's TypeInfo. The owning object may be null, so methods either test for it or let
 * gameObject() throw.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/core/World.h"

Component::~Component() {
    World::Get().Unregister(*this);
}

GameObject& Component::gameObject() const {
    if (!go_) throw MissingReferenceError("component is not attached to an object");
    return *go_;
}

Transform& Component::transform() const {
    return gameObject().transform();
}

const std::string& Component::name() const {
    return gameObject().name;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Counted even when no callback follows, so that lists held against the tree version are
    // looked at again.
    ++GameObject::treeVersion_;
    // In these cases the flag alone changes. While the object is being built or is inactive, no
    // activation is due yet.
    if (!go_ || destroyed_ || World::Get().IsBuilding(*go_) || !go_->activeInHierarchy()) return;
    if (on) {
        World::Get().Activate(*this);
    } else {
        World::Get().Deactivate(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && go_ && go_->activeInHierarchy();
}

void Component::Invoke(const std::string& operation, float delay) {
    if (!GetType().FindOperation(operation)) {
        Log::Error("Invoke: " + GetType().name + " has no operation named '" + operation + "'");
        return;
    }
    // The negative period marks a single call; InvokeRepeating lets only periods above 0 through.
    Scheduler::AddInvoke(*this, operation, delay, -1.0f);
}

void Component::InvokeRepeating(const std::string& operation, float delay, float period) {
    if (!GetType().FindOperation(operation)) {
        Log::Error("InvokeRepeating: " + GetType().name + " has no operation named '" + operation + "'");
        return;
    }
    // Written as a negation so that NaN is refused too.
    if (!(period > 0.0f)) {
        Log::Error("InvokeRepeating: " + GetType().name + "." + operation + " needs a period above 0");
        return;
    }
    Scheduler::AddInvoke(*this, operation, delay, period);
}

void Component::CancelInvoke() {
    // A null operation name stands for all of this component's scheduled calls.
    Scheduler::CancelInvokes(*this, nullptr);
}

void Component::CancelInvoke(const std::string& operation) {
    Scheduler::CancelInvokes(*this, &operation);
}

bool Component::IsInvoking(const std::string& operation) const {
    return Scheduler::IsInvoking(*this, &operation);
}

bool Component::IsInvoking() const {
    return Scheduler::IsInvoking(*this, nullptr);
}

bool Component::CallOperation(const std::string& operation, const std::string& arg) {
    const OperationFn* fn = GetType().FindOperation(operation);
    if (!fn) {
        Log::Error(GetType().name + " has no operation named '" + operation + "'");
        return false;
    }
    // SafeCall swallows exceptions, so the true below means the operation was found, not that it
    // succeeded.
    SafeCall(*this, operation.c_str(), [&] { (*fn)(*this, arg); });
    return true;
}

Coroutine Component::StartCoroutine(Routine routine) {
    // The component's own enabled flag is not tested: a disabled component on an active object can
    // still start routines.
    if (!go_ || !go_->activeInHierarchy() || destroyed_) {
        Log::Error("Coroutine couldn't be started because the game object '" + (go_ ? go_->name : std::string("?")) +
                   "' is inactive");
        return {};
    }
    return Scheduler::Start(*this, std::move(routine));
}

void Component::StopCoroutine(Coroutine routine) {
    // Id 0 is what StopAllCoroutines passes to stop everything, so a handle holding 0 must not get
    // through.
    if (routine.id) Scheduler::Stop(*this, routine.id);
}

void Component::StopAllCoroutines() {
    Scheduler::Stop(*this, 0);
}

void SafeCall(Component& c, const char* callback, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        // gameObject() throws when there is no object, and a throw from inside this handler would
        // escape the guard.
        std::string who = c.hasGameObject() ? c.gameObject().name : std::string("?");
        Log::Error(c.GetType().name + " on '" + who + "': " + callback + " failed: " + e.what());
    } catch (...) {
        std::string who = c.hasGameObject() ? c.gameObject().name : std::string("?");
        Log::Error(c.GetType().name + " on '" + who + "': " + callback + " failed");
    }
}
