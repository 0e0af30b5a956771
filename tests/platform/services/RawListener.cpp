/*
 * Binds a loopback socket to a port the kernel picks, gives out its address, and holds accepted
 * sockets open in accepted_ until destruction, so a client can meet a live but mute peer.
 */
#include "RawListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

RawListener::RawListener(Mode mode) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still zero, so bind picks a free one and getsockname writes it back into
    // addr.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        (mode == Mode::Silent && ::listen(fd_, 16) != 0))
        throw std::runtime_error("raw listener: cannot bind");
    port_ = ntohs(addr.sin_port);
}

RawListener::~RawListener() {
    for (int fd : accepted_) ::close(fd);
    ::close(fd_);
}

std::string RawListener::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool RawListener::WaitForConnection(std::chrono::milliseconds timeout) const {
    pollfd p{fd_, POLLIN, 0};
    // A timeout (0) and a poll error (-1) both come back as false.
    return ::poll(&p, 1, static_cast<int>(timeout.count())) == 1;
}

bool RawListener::AcceptConnections(int n, std::chrono::milliseconds timeout) {
    // One deadline covers all n connections: with 1000 ms, a first one after 300 ms leaves 700 ms
    // for the rest.
    auto end = std::chrono::steady_clock::now() + timeout;
    for (int i = 0; i < n; ++i) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitForConnection(left)) return false;
        int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return false;
        accepted_.push_back(fd);
    }
    return true;
}
