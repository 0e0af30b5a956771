/*
 * Keeps a mutex-guarded queue of functions that Enqueue appends to and Drain empties one batch at
 * a time.
 */
#include "platform/core/MainThreadDispatcher.h"

#include "platform/core/Log.h"

#include <deque>
#include <mutex>

namespace {
std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}
std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> q;
    return q;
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
        // Taking the whole queue at once lets the tasks run without the lock, so a task may call
        // Enqueue without deadlock.
        batch.swap(queue());
    }
    for (auto& fn : batch) {
        // Caught per task, so one that throws does not stop those after it.
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("main-thread dispatch failed: ") + e.what());
        } catch (...) {
            Log::Error("main-thread dispatch failed");
        }
    }
}

void MainThreadDispatcher::Clear() {
    std::lock_guard lock(queueMutex());
    queue().clear();
}

size_t MainThreadDispatcher::pending() {
    std::lock_guard lock(queueMutex());
    return queue().size();
}
