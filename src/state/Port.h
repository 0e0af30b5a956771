// How state-layer code calls a service of a higher layer without including it: the layer that implements
// `Interface` installs a getter of its live object, and Get() asks it each time, so it reads nullptr until the
// installer has woken and again once that object is gone, as the object's own `instance` would.
#pragma once

template <class Interface> class Port {
public:
    using Getter = Interface* (*)();

    static void Install(Getter getter) { getter_ = getter; }
    static Interface* Get() { return getter_ ? getter_() : nullptr; }

private:
    static inline Getter getter_ = nullptr;
};
