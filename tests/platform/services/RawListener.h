// A bare TCP socket on 127.0.0.1 for failure tests: Silent listens and never answers by itself (a test may
// write to an accepted connection); Closed is bound without listening, so connecting to it is refused.
#pragma once

#include <chrono>
#include <string>
#include <vector>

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
    // Silent only: accepts n connections (and still never answers them); false if they do not come in time.
    bool AcceptConnections(int n, std::chrono::milliseconds timeout);
    // The i-th accepted connection (the listener closes it).
    int acceptedFd(size_t i) const { return accepted_.at(i); }

private:
    int fd_ = -1;
    std::vector<int> accepted_;
    int port_ = 0;
};
