// Work handed to the main thread from any thread; run in the frame's dispatch step, in order.
#pragma once

#include <functional>

class MainThreadDispatcher {
public:
    static void Enqueue(std::function<void()> fn);
    // Engine use: runs what is queued now (work queued while draining waits for the next frame).
    static void Drain();
    static size_t pending();
};
