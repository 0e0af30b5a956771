// Lets another thread abort an HTTP request at once (e.g. a service shutting down).
#pragma once

#include <functional>
#include <mutex>

class HttpCancel {
public:
    void Cancel();
    bool cancelled() const;

    // For the client: called (under the token's lock) by Cancel to wake the request's wait. The client clears
    // it before the request's resources go away.
    void SetWaker(std::function<void()> waker);

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::function<void()> waker_;
};
