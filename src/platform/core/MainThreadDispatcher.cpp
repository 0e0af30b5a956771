/*
 * Collects closures under a mutex and runs them later, in the order they came, on whichever thread
 * calls Drain. The lock covers only the handling of the list, not the running of the closures, so
 * one of them may call Enqueue or pending without deadlock.
 */
#include "platform/core/MainThreadDispatcher.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"

#include <deque>
#include <mutex>

namespace {
struct Queue final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    void Reset() override {
        // Declared before the lock, so the discarded closures are destroyed after the mutex is
        // released.
        std::deque<std::function<void()>> dropped;
        std::lock_guard lock(mutex);
        dropped.swap(work);
    }
};
std::mutex& queueMutex() {
    return EngineContext::Get<Queue>().mutex;
}
std::deque<std::function<void()>>& queue() {
    return EngineContext::Get<Queue>().work;
}
} // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> fn) {
    std::lock_guard lock(queueMutex());
    queue().push_back(std::move(fn));
}

void MainThreadDispatcher::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex());
        batch.swap(queue());
    }
    for (auto& fn : batch) {
        // A closure that throws is logged and the rest of the batch still runs.
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("main-thread dispatch failed: ") + e.what());
        } catch (...) {
            Log::Error("main-thread dispatch failed");
        }
    }
}

size_t MainThreadDispatcher::pending() {
    std::lock_guard lock(queueMutex());
    return queue().size();
}
