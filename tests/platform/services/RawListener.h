// A bare TCP socket on 127.0.0.1 for failure tests: Silent listens but never accepts or answers; Closed is
// bound without listening, so connecting to it is refused.
#pragma once

#include <chrono>
#include <string>

class RawListener {
public:
    enum class Mode { Silent, Closed };
    explicit RawListener(Mode mode);
    ~RawListener();
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    // Silent only: waits until a client's connection is queued (the socket turns readable).
    bool WaitForConnection(std::chrono::milliseconds timeout) const;

private:
    int fd_ = -1;
    int port_ = 0;
};
