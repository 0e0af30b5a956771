// A small HTTP/1.1 server on 127.0.0.1 (random port) for client tests: one connection at a time, one request
// per connection, answers made by a handler. Every request is kept for the test to inspect.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TestRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

struct TestResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Without a length the body runs until the connection closes.
    bool sendLength = true;
    // Above zero: the body goes out a byte at a time with this pause after each (a slow collector).
    std::chrono::milliseconds bytePause{0};
};

class TestHttpServer {
public:
    using Handler = std::function<TestResponse(const TestRequest&)>;
    explicit TestHttpServer(Handler handler);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    std::vector<TestRequest> requests() const;

private:
    void Serve();
    void HandleConnection(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<TestRequest> requests_;
    std::thread thread_;
};
