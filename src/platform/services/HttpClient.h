// Synchronous HTTP(S) on libcurl. Every failure comes back as a value; nothing throws and no signal is used.
// Only http and https are spoken, also after a redirect, and a redirect never leads from https to http; a
// redirected POST stays a POST.
#pragma once

#include "platform/services/HttpCancel.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class HttpError {
    None,
    InvalidRequest,   // not an http(s) address, or a header with a line break
    Connect,          // refused or unreachable
    Resolve,          // the host name is unknown
    Timeout,          // connect or total timeout
    TooLarge,         // the body went over maxBodyBytes
    TooManyRedirects, // more than maxRedirects
    ProtocolRefused,  // a redirect (or address) to a scheme other than http/https, or from https to http
    Tls,              // the secure connection failed (a certificate not trusted, a handshake refused)
    Status,           // an answer arrived but not with a 2xx status
    Cancelled,        // HttpCancel::Cancel was called
    Other,
};

const char* HttpErrorName(HttpError error);

struct HttpOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::size_t maxBodyBytes = 1 << 20;
    // 0 means a redirect answer is returned as it is (and is not ok).
    long maxRedirects = 3;
    // False when the caller uses only the status: the transfer ends as soon as the final answer's headers are
    // in, so a large or slow body neither fails nor holds up the request (the body then comes back empty).
    bool readBody = true;
    // Certificates (PEM) to trust instead of the system's, for a server with a certificate of its own.
    std::string caFile;
    // Extra "Name: value" lines.
    std::vector<std::string> headers;
    std::shared_ptr<HttpCancel> cancel;
};

struct HttpRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    std::string body;
    std::string contentType;
};

struct HttpResponse {
    // The exchange completed with a 2xx status.
    bool ok = false;
    // The last status received, 0 when none arrived.
    long status = 0;
    // Kept for any status answer; empty when the transfer itself failed.
    std::string body;
    // Empty when ok.
    std::string error;
    HttpError errorKind = HttpError::None;
    // The final answer's Retry-After, in seconds from now (a date in the past gives 0); absent when it had none
    // or none that could be read.
    std::optional<long> retryAfterSeconds;
};

// The seam: tests and headless runs may pass their own client where a service takes one.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    HttpResponse Get(const std::string& url, const HttpOptions& options = {});
    HttpResponse Post(const std::string& url, const std::string& body, const std::string& contentType,
                      const HttpOptions& options = {});

    virtual HttpResponse Send(const HttpRequest& request, const HttpOptions& options);

    // Opens the HTTP library now rather than at the first request (which then takes as long as any other).
    static void OpenLibrary();
};
