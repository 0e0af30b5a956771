/*
 * Answers HTTP requests on the loopback interface for tests, from one background thread that takes
 * one connection at a time. Each connection carries one request: it is read whole, recorded,
 * passed to the handler, answered and closed. The constructor has the socket and the wake pipe
 * ready before it starts the thread, and the destructor writes to that pipe to end it. Recorded
 * requests are shared with the test under a mutex. The handler runs on the server thread without
 * that lock, so state it shares with the test needs its own protection.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {
const char* Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a client that has gone a
// false return instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
} // namespace

TestHttpServer::TestHttpServer(Handler handler) : handler_(std::move(handler)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below writes the choice back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(wakePipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("test server: cannot listen");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread(&TestHttpServer::Serve, this);
}

TestHttpServer::~TestHttpServer() {
    char b = 1;
    (void)!::write(wakePipe_[1], &b, 1);
    // A request in progress is finished first. The descriptors are closed only after the join, as
    // the thread uses them until then.
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Returns a copy, so the caller can walk it while the server adds more.
std::vector<TestRequest> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void TestHttpServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Looked at before the listening socket, so a stop wins over a client still waiting to be
        // accepted.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Without a limit on each receive, a client that sends nothing would hold the only thread,
        // and the destructor's join with it.
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        HandleConnection(fd);
        ::close(fd);
    }
}

void TestHttpServer::HandleConnection(int fd) {
    std::string data;
    char buf[4096];
    std::size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        data.append(buf, static_cast<std::size_t>(n));
    }
    TestRequest req;
    std::size_t lineEnd = data.find("\r\n");
    std::string requestLine = data.substr(0, lineEnd);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4:
    // "/a".
    std::size_t sp1 = requestLine.find(' ');
    std::size_t sp2 = requestLine.find(' ', sp1 + 1);
    req.method = requestLine.substr(0, sp1);
    req.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t pos = lineEnd + 2;
    // The last header's line end is found at headerEnd itself, which moves pos past it and ends
    // the loop.
    while (pos < headerEnd) {
        std::size_t end = data.find("\r\n", pos);
        std::string line = data.substr(pos, end - pos);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // Names are stored in lower case, so look them up that way; a repeated header keeps
            // its last value.
            req.headers[Lower(line.substr(0, colon))] = value;
        }
        pos = end + 2;
    }
    std::size_t length = req.headers.count("content-length") ? std::stoul(req.headers["content-length"]) : 0;
    // The reads above may already have brought in part of the body; only the rest is received
    // below.
    req.body = data.substr(headerEnd + 4);
    while (req.body.size() < length) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        req.body.append(buf, static_cast<std::size_t>(n));
    }
    {
        // Recorded before the answer goes out, so a client that has its response finds its request
        // in requests(). The lock ends before the handler runs, which may therefore call
        // requests() itself.
        std::lock_guard lock(mutex_);
        requests_.push_back(req);
    }
    TestResponse res = handler_(req);
    std::string head = "HTTP/1.1 " + std::to_string(res.status) + " " + Reason(res.status) + "\r\n";
    for (const auto& [name, value] : res.headers) head += name + ": " + value + "\r\n";
    // Without the length, only the closing of the connection tells the client where the body ends.
    if (res.sendLength) head += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!SendAll(fd, head)) return;
    if (res.bytePause.count() == 0) {
        SendAll(fd, res.body);
        return;
    }
    // Stops when the client has gone.
    for (char c : res.body) {
        // One byte per send: 10 bytes with a 20 ms pause take at least 200 ms, and no other client
        // is served meanwhile.
        if (!SendAll(fd, std::string(1, c))) return;
        std::this_thread::sleep_for(res.bytePause);
    }
}
