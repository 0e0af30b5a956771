// Base of every behaviour on a scene object: lifecycle callbacks, enabled flag, calls by name, routines.
//
// Lifecycle order (one place states it): creation (Awake) and OnEnable when the object is active (for a scene
// being loaded: after every object of the scene exists); Start once, before the component's first Update;
// every frame Update, then due scheduled calls and routines, tweens, physics (OnTriggerEnter/Exit), navigation,
// LateUpdate; OnDisable when disabled or its object deactivated; OnDestroy at the end of the frame in which it
// was destroyed (its routines and scheduled calls stop at the Destroy call); OnApplicationQuit once when the
// application quits. OnEnable and OnDisable always alternate, also when one of them activates or deactivates
// the object again. Creation order decides the order among components. An exception out of any callback is
// logged as an error and the frame goes on.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeInfo.h"

#include <string>

class GameObject;
class Transform;
class Collider;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    virtual const TypeInfo& GetType() const = 0;
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    const std::string& typeName() const { return GetType().name; }

    GameObject& gameObject() const;
    Transform& transform() const;
    const std::string& name() const;
    bool hasGameObject() const { return go_ != nullptr; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }

    template <class T> T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base ones do nothing and say so, and the frame then passes the component by for that callback.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Scheduled calls of an operation registered by name, in scaled time. Unknown names log an error.
    void Invoke(const std::string& operation, float delay);
    void InvokeRepeating(const std::string& operation, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(const std::string& operation);
    bool IsInvoking(const std::string& operation) const;
    bool IsInvoking() const;
    // Runs a registered operation now; false (and an error logged) when the type has none of that name.
    bool CallOperation(const std::string& operation, const std::string& arg = "");

    // Runs the routine at once up to its first wait. Fails (error logged) on an inactive object.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class World;
    friend class Engine;
    GameObject* go_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableSent_ = false; // had OnEnable and no OnDisable since: keeps the two paired
    bool started_ = false;
    bool destroyed_ = false;                       // destroy requested; no more callbacks
    bool noUpdate_ = false, noLateUpdate_ = false; // its type has none
    size_t registryIndex_ = static_cast<size_t>(-1);
};

// Runs fn, catching and logging anything it throws as an error naming the component and the callback.
void SafeCall(Component& c, const char* callback, const std::function<void()>& fn);
