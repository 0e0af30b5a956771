// Lets another thread abort HTTP requests at once (e.g. a service shutting down). One token may serve
// several requests, also at the same time; once cancelled it stays cancelled.
#pragma once

#include <functional>
#include <map>
#include <mutex>

class HttpCancel {
public:
    void Cancel();
    bool cancelled() const;

    // For the client: a waker is called (under the token's lock) by Cancel to wake a request's wait. The
    // client removes it before the request's resources go away.
    int AddWaker(std::function<void()> waker);
    void RemoveWaker(int id);

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    int nextId_ = 1;
    std::map<int, std::function<void()>> wakers_;
};
