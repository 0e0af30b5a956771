// Who takes a rewarded video's reward on which scene. The screens sit above the state layer: each adds the route
// of its scene when it wakes, and the hub delivers through it without knowing them.
#pragma once

#include <string>

class RewardRoutes {
public:
    // Hands the reward to the screen's live handler; false when there is none.
    using Route = bool (*)();

    // The route of every scene the hub routes by no name of its own (the gameplay panels').
    static constexpr const char* OtherScenes = "";

    static void Set(const std::string& scene, Route route);
    // The route through T's live `instance` to its receiving operation.
    template <class T, void (T::*Take)()> static bool Through() {
        T* live = T::instance.get();
        if (!live) return false;
        (live->*Take)();
        return true;
    }
    // False when no route is set for `scene` or its handler is gone: the reward is dropped.
    static bool Deliver(const std::string& scene);
};
