// How a manager's Awake keeps one instance of its type in its `instance` handle.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

enum class InstanceClaim {
    First, // `instance` was empty and now holds this one
    Again, // `instance` already held this one
    Copy,  // `instance` holds another one
};

// The first to wake becomes `instance`; a later one learns that it is a copy and is left as it is.
template <class T> InstanceClaim ClaimInstance(Ref<T>& instance, T& self) {
    if (!instance) {
        instance = Ref<T>(&self);
        return InstanceClaim::First;
    }
    return instance.get() == &self ? InstanceClaim::Again : InstanceClaim::Copy;
}

// The process-wide form: a copy destroys its own object and answers false; the instance survives scene loads.
template <class T> bool KeepSingleInstance(Ref<T>& instance, T& self) {
    if (ClaimInstance(instance, self) == InstanceClaim::Copy) {
        Destroy(self.gameObject());
        return false;
    }
    DontDestroyOnLoad(self.gameObject());
    return true;
}
