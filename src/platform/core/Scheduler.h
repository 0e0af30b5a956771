// Engine-internal: scheduled calls by name and running routines, advanced once a frame.
#pragma once

#include "platform/core/Component.h"

#include <string>

class Scheduler {
public:
    static void AddInvoke(Component& c, const std::string& op, float delay, float period);
    static void CancelInvokes(Component& c, const std::string* op);
    static bool IsInvoking(const Component& c, const std::string* op);
    static Coroutine Start(Component& c, Routine routine);
    static void Stop(Component& c, uint64_t id); // id 0: every routine of c
    static void StopOnObject(const GameObject& go);
    static void RunDue();
    static size_t runningRoutines();
};
