// The HTTP answer handling: the client's real path (libcurl, the body cap, the status and error mapping) over
// a loopback socket whose server sends the fuzzed answer bytes.
// Input: byte 0 picks the mode, byte 1 the body cap (8-byte steps); the rest is either raw answer bytes or,
// in the structured mode, a status choice, a framing, extra header lines and the body.
// Invariant, for any answer: the body kept never exceeds the cap; ok means a 2xx status with no error; a
// failure has an error kind and text; a status failure carries the non-2xx status; an over-long body keeps
// nothing. For a well-formed structured answer the outcome is exactly known: a 2xx answer within the cap is
// ok with its body; another status is a status failure keeping its body; over the cap is too large; an endless
// redirect is too many redirects; a truncated body is a failure.
#include "FuzzCheck.h"

#include "platform/services/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Answers every connection with the current bytes, then closes it (so a redirect back here loops).
class AnswerServer {
public:
    AnswerServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        FUZZ_CHECK(fd_ >= 0, "socket");
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        FUZZ_CHECK(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
        FUZZ_CHECK(::listen(fd_, 16) == 0, "listen");
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    int port() const { return port_; }
    void SetAnswer(std::string bytes) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(bytes);
    }

private:
    void Serve() {
        for (;;) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // Read the request head first: closing with unread bytes would reset the connection.
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                pollfd p{c, POLLIN, 0};
                if (::poll(&p, 1, 1000) <= 0) break;
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                answer = answer_;
            }
            for (size_t sent = 0; sent < answer.size();) {
                ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string answer_;
};

// Header names the structured mode leaves to its own framing.
bool Reserved(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n == "content-length" || n == "transfer-encoding" || n == "location" || n == "connection" ||
           n == "content-encoding" || n == "trailer" || n == "upgrade" || n == "keep-alive" || n == "te";
}

const long kStatuses[] = {200, 201, 202, 203, 226, 299, 400, 401, 403, 404, 410, 418, 429, 500, 502, 503, 599};

struct Expect {
    enum Kind { Unknown, Ok, Status, TooLarge, Redirects, Fails } kind = Unknown;
    long status = 0;
    std::string body;
};

std::string Chunked(const std::string& body, size_t piece) {
    std::string out;
    char size[32];
    for (size_t at = 0; at < body.size(); at += piece) {
        size_t n = std::min(piece, body.size() - at);
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        out += size + body.substr(at, n) + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// Builds a well-formed answer from the input and says what must come of it.
std::string Structured(const uint8_t* data, size_t size, size_t cap, int port, Expect& expect) {
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    const uint8_t pick = next();
    const uint8_t framing = next() % 5;
    const uint8_t headerCount = next() % 4;
    const long status = kStatuses[pick % (sizeof kStatuses / sizeof kStatuses[0])];
    std::string head = "HTTP/1.1 " + std::to_string(status) + " Whatever\r\n";
    for (uint8_t h = 0; h < headerCount; ++h) {
        std::string name, value;
        for (uint8_t len = next() % 12 + 1; len > 0; --len) {
            char c = static_cast<char>(next());
            name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : 'X';
        }
        for (uint8_t len = next() % 24; len > 0; --len) {
            char c = static_cast<char>(next());
            value += c >= 0x21 && c <= 0x7e ? c : 'v';
        }
        if (!Reserved(name)) head += name + ": " + value + "\r\n";
    }
    const std::string body(reinterpret_cast<const char*>(data + at), size - at);
    const bool fits = body.size() <= cap;
    expect.status = status;
    switch (framing) {
    case 0: // declared length
        expect.kind = fits ? (status < 300 ? Expect::Ok : Expect::Status) : Expect::TooLarge;
        expect.body = fits ? body : "";
        return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    case 1: // chunked, so only the running count can catch an over-long body
        expect.kind = fits ? (status < 300 ? Expect::Ok : Expect::Status) : Expect::TooLarge;
        expect.body = fits ? body : "";
        return head + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(body, 1 + pick % 7);
    case 2: // ends where the connection closes
        expect.kind = fits ? (status < 300 ? Expect::Ok : Expect::Status) : Expect::TooLarge;
        expect.body = fits ? body : "";
        return head + "Connection: close\r\n\r\n" + body;
    case 3: // declares more than it sends
        expect.kind = Expect::Fails;
        return head + "Content-Length: " + std::to_string(body.size() + 1 + pick) + "\r\n\r\n" + body;
    default: // redirects back here for ever
        expect.kind = Expect::Redirects;
        return "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(port) +
               "/again\r\nContent-Length: 0\r\n\r\n";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AnswerServer* server = [] {
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(v);
        return new AnswerServer();
    }();
    if (size < 2) return 0;
    const bool structured = data[0] & 1;
    HttpOptions options;
    options.connectTimeoutMs = 1000;
    options.totalTimeoutMs = 3000;
    options.maxBodyBytes = static_cast<size_t>(data[1]) * 8;
    // Raw answers may name any host in a redirect; only the structured mode redirects, and only back here.
    options.maxRedirects = structured ? 3 : 0;

    Expect expect;
    server->SetAnswer(structured ? Structured(data + 2, size - 2, options.maxBodyBytes, server->port(), expect)
                                 : std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    HttpClient client;
    HttpResponse r = client.Get("http://127.0.0.1:" + std::to_string(server->port()) + "/ads.json", options);

    const std::string what = std::string(HttpErrorName(r.errorKind)) + " " + std::to_string(r.status) + " " + r.error;
    FUZZ_CHECK(r.body.size() <= options.maxBodyBytes, what);
    if (r.ok) {
        FUZZ_CHECK(r.status >= 200 && r.status <= 299 && r.errorKind == HttpError::None && r.error.empty(), what);
    } else {
        FUZZ_CHECK(r.errorKind != HttpError::None && !r.error.empty(), what);
    }
    if (r.errorKind == HttpError::Status) FUZZ_CHECK(r.status != 0 && (r.status < 200 || r.status > 299), what);
    if (r.errorKind == HttpError::TooLarge) FUZZ_CHECK(r.body.empty(), what);

    switch (expect.kind) {
    case Expect::Unknown: break;
    case Expect::Ok: FUZZ_CHECK(r.ok && r.status == expect.status && r.body == expect.body, what); break;
    case Expect::Status:
        FUZZ_CHECK(r.errorKind == HttpError::Status && r.status == expect.status && r.body == expect.body, what);
        break;
    case Expect::TooLarge: FUZZ_CHECK(r.errorKind == HttpError::TooLarge, what); break;
    case Expect::Redirects: FUZZ_CHECK(r.errorKind == HttpError::TooManyRedirects, what); break;
    case Expect::Fails: FUZZ_CHECK(!r.ok, what); break;
    }
    return 0;
}
