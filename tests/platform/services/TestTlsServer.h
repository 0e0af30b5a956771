// An https server on 127.0.0.1 (random port) with a certificate made for it, for the client's TLS tests: the
// client trusts it only when given caFile(). Handlers answer by path, as httplib's do.
#pragma once

#include "TempDir.h"

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

class TestTlsServer {
public:
    TestTlsServer();
    ~TestTlsServer();
    TestTlsServer(const TestTlsServer&) = delete;
    TestTlsServer& operator=(const TestTlsServer&) = delete;

    // Routes must be set before Start.
    httplib::Server& routes() { return *server_; }
    void Start();

    std::string url(const std::string& path) const;
    // The server's certificate (PEM), to trust.
    std::string caFile() const { return (dir_ / "cert.pem").string(); }

private:
    TempDir dir_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};
