// The libcurl client against local servers: answers, statuses, timeouts, size caps, redirects, refusals.
#include "platform/services/HttpClient.h"
#include "platform/core/BuildInfo.h"

#include "RawListener.h"
#include "TestHttpServer.h"
#include "TestTlsServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {
using namespace std::chrono_literals;

// Loopback tests must not wander through a proxy set in the environment.
class NoProxy : public ::testing::Environment {
public:
    // Both spellings are listed because environment names are case-sensitive and libcurl looks at
    // more than one of them. GoogleTest calls this before the first test, so the variables are
    // gone before any client here sends a request.
    void SetUp() override {
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
    }
};
// The initializer runs during static initialization, which registers the environment before
// RUN_ALL_TESTS starts. GoogleTest takes ownership of the object, so nothing here may delete it.
const auto* const kNoProxy = ::testing::AddGlobalTestEnvironment(new NoProxy);

TestResponse Reply(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {},
                   bool sendLength = true) {
    return TestResponse{status, std::move(body), std::move(headers), sendLength};
}

// Keeps no state: the answer depends on the request alone, so concurrent requests can share it.
// The first match returns, and an unknown path falls through to an empty 404.
TestResponse Route(const TestRequest& req) {
    const std::string& p = req.path;
    if (p == "/hello") return Reply(200, "hello mouse", {{"Content-Type", "text/plain"}});
    if (p == "/missing") return Reply(404, "no such page");
    if (p == "/broken") return Reply(500, "oops");
    if (p == "/empty") return Reply(204, "");
    if (p == "/big") return Reply(200, std::string(3000, 'b'));
    if (p == "/big-unsized") return Reply(200, std::string(3000, 'u'), {}, false);
    if (p == "/loop") return Reply(302, "", {{"Location", "/loop"}});
    // /chain/N redirects to /chain/N-1 and stops at 0, so /chain/3 takes three redirects and four
    // requests. The 7 is the length of "/chain/"; std::stoi throws when no digits follow, so a
    // test has to append a number.
    if (p.rfind("/chain/", 0) == 0) {
        int n = std::stoi(p.substr(7));
        if (n == 0) return Reply(200, "end of chain");
        return Reply(302, "", {{"Location", "/chain/" + std::to_string(n - 1)}});
    }
    if (p == "/to-ftp") return Reply(302, "", {{"Location", "ftp://127.0.0.1/x"}});
    if (p == "/to-file") return Reply(301, "", {{"Location", "file:///etc/passwd"}});
    if (p == "/to-dict") return Reply(302, "", {{"Location", "dict://127.0.0.1:1/d"}});
    // The path names the status to answer with: /moved/307 gives a 307 that points to /echo. Here
    // too the prefix is 7 characters long.
    if (p.rfind("/moved/", 0) == 0) return Reply(std::stoi(p.substr(7)), "", {{"Location", "/echo"}});
    // The prefix is 19 characters long. It cannot be caught by the /moved/ test above, because its
    // seventh character is a dash and not a slash.
    if (p.rfind("/moved-to-get-only/", 0) == 0) return Reply(std::stoi(p.substr(19)), "", {{"Location", "/get-only"}});
    // A POST that arrives unchanged gets 405, while one turned into a GET on the way would get
    // 200, so the status alone tells the two apart.
    if (p == "/get-only") return req.method == "GET" ? Reply(200, "a page") : Reply(405, "");
    // Joins method, content type and body with bars, so one comparison checks all three. A request
    // with no content type leaves the middle field empty: a bare GET reads back as "GET||".
    if (p == "/echo")
        return Reply(200, req.method + "|" + (req.headers.count("content-type") ? req.headers.at("content-type") : "") +
                              "|" + req.body);
    return Reply(404, "");
}

// The limits are ceilings for a stuck test, not expected durations. Options not set here keep
// their defaults, so a test that depends on another one sets it on its own copy.
HttpOptions Quick() {
    HttpOptions o;
    o.connectTimeoutMs = 5000;
    o.totalTimeoutMs = 20000;
    return o;
}
} // namespace

TEST(HttpClient, GetReturnsStatusAndBody) {
    TestHttpServer server(Route);
    HttpClient client;
    struct Case {
        const char* path;
        bool ok;
        long status;
        const char* body;
        HttpError kind;
    };
    // The 204 shows that success does not depend on having a body, and the 404 and 500 show that a
    // failed status still hands its body to the caller.
    const std::vector<Case> cases = {
        {"/hello", true, 200, "hello mouse", HttpError::None},
        {"/empty", true, 204, "", HttpError::None},
        {"/missing", false, 404, "no such page", HttpError::Status},
        {"/broken", false, 500, "oops", HttpError::Status},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResponse r = client.Get(server.url(c.path), Quick());
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.errorKind, c.kind);
        // The error text must be empty exactly when the request succeeded, so a caller may print
        // it for any failure.
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
    }
    auto requests = server.requests();
    // One request per case also means that the 500 was not retried. This is an ASSERT because the
    // lines below index the first request.
    ASSERT_EQ(requests.size(), cases.size());
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/hello");
    // A collector's or a config server's log tells which build asked.
    EXPECT_EQ(requests[0].headers.at("user-agent"), std::string("housemouse/") + BuildInfo::Version());
}

TEST(HttpClient, PostSendsBodyAndContentType) {
    TestHttpServer server(Route);
    HttpClient client;
    // The padding takes the body past 1024 bytes, the size above which some libcurl releases add
    // "Expect: 100-continue" to a POST and then wait for the server to agree. The last check of
    // this test wants that header absent.
    const std::string body = R"([{"id":1,"status":"start"}])" + std::string(5000, ' ');
    HttpResponse r = client.Post(server.url("/echo"), body, "application/json", Quick());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "POST|application/json|" + body);
    EXPECT_EQ(server.requests().at(0).headers.count("expect"), 0u);
}

TEST(HttpClient, SilentServerEndsInATimeoutError) {
    RawListener silent(RawListener::Mode::Silent);
    HttpClient client;
    HttpOptions o;
    o.connectTimeoutMs = 2000;
    // The total limit is far below the connect limit, so it is the one that has to fire. With no
    // answer received, the status stays 0.
    o.totalTimeoutMs = 300;
    auto started = std::chrono::steady_clock::now();
    HttpResponse r = client.Get(silent.url("/config.json"), o);
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorKind, HttpError::Timeout) << r.error;
    EXPECT_EQ(r.status, 0);
    // Generous: only catches a client that ignores its timeout altogether.
    EXPECT_LT(took, 30s);
}

TEST(HttpClient, BodyOverTheCapFails) {
    TestHttpServer server(Route);
    HttpClient client;
    // The same 3000 bytes are served with sendLength on and off, so the cap must hold both for a
    // body with a declared length and for one that has to be counted as it arrives.
    for (const char* path : {"/big", "/big-unsized"}) {
        SCOPED_TRACE(path);
        HttpOptions o = Quick();
        // The cap is inclusive: 3000 bytes fail against 2999 and pass against 3000. On failure the
        // body must be empty, so that a caller cannot mistake a truncated one for the whole.
        o.maxBodyBytes = 2999;
        HttpResponse r = client.Get(server.url(path), o);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorKind, HttpError::TooLarge) << r.error;
        EXPECT_TRUE(r.body.empty());
        o.maxBodyBytes = 3000;
        r = client.Get(server.url(path), o);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.body.size(), 3000u);
    }
}

TEST(HttpClient, RedirectsAreFollowedUpToTheLimit) {
    TestHttpServer server(Route);
    HttpClient client;
    struct Case {
        std::string path;
        long maxRedirects;
        bool ok;
        HttpError kind;
    };
    // The limit counts redirects, not requests: /chain/3 fits a limit of 3 exactly, while /chain/4
    // needs one more and fails. A limit of 0 means that redirects are not followed at all, so the
    // 302 itself is the final answer and the error is Status, not TooManyRedirects.
    const std::vector<Case> cases = {
        {"/chain/3", 3, true, HttpError::None},
        {"/chain/4", 3, false, HttpError::TooManyRedirects},
        {"/chain/1", 1, true, HttpError::None},
        {"/loop", 3, false, HttpError::TooManyRedirects},
        {"/loop", 10, false, HttpError::TooManyRedirects},
        {"/chain/1", 0, false, HttpError::Status},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " max " + std::to_string(c.maxRedirects));
        HttpOptions o = Quick();
        o.maxRedirects = c.maxRedirects;
        HttpResponse r = client.Get(server.url(c.path), o);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.errorKind, c.kind) << r.error;
        if (c.ok) {
            EXPECT_EQ(r.body, "end of chain");
        }
    }
    // The table has no column for the status, so the unfollowed 302 is checked here: the caller
    // gets the redirect's own status.
    HttpOptions noFollow = Quick();
    noFollow.maxRedirects = 0;
    EXPECT_EQ(client.Get(server.url("/chain/1"), noFollow).status, 302);
}

// Every redirect of a POST is followed as a POST with its body, and only a 2xx answer to that POST is ok: a
// POST turned into a GET would be "delivered" by any page that answers a GET.
TEST(HttpClient, APostFollowsRedirectsOnlyAsAPost) {
    TestHttpServer server(Route);
    HttpClient client;
    const std::string body = R"([{"id":7,"status":"start"}])";
    // By default libcurl turns a POST into a GET after 301, 302 and 303, and keeps the method for
    // 307 and 308. All five must behave alike here, which needs the client to override that
    // default.
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        HttpResponse r = client.Post(server.url("/moved/" + std::to_string(status)), body, "application/json", Quick());
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, "POST|application/json|" + body);

        // The target accepts only GET, so the 405 proves that the method was kept even where a
        // switch to GET would have looked like a success.
        HttpResponse refused =
            client.Post(server.url("/moved-to-get-only/" + std::to_string(status)), body, "application/json", Quick());
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.status, 405);
        EXPECT_EQ(refused.errorKind, HttpError::Status);
    }
    // The log holds first requests and follow-ups alike: five statuses, two posts each and two
    // requests per post make 20. Each one must carry the full body, not just the last.
    for (const auto& req : server.requests()) {
        SCOPED_TRACE(req.path);
        EXPECT_EQ(req.method, "POST");
        EXPECT_EQ(req.body, body);
    }
}

TEST(HttpClient, RedirectToAnotherSchemeIsRefused) {
    TestHttpServer server(Route);
    HttpClient client;
    // libcurl may be built with support for these schemes, so the kind of error matters: it must
    // be a refusal, not a failed attempt to fetch the target.
    for (const char* path : {"/to-ftp", "/to-file", "/to-dict"}) {
        SCOPED_TRACE(path);
        HttpResponse r = client.Get(server.url(path), Quick());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorKind, HttpError::ProtocolRefused) << r.error;
        // For the file redirect, a body here would be the content of a local file.
        EXPECT_TRUE(r.body.empty());
    }
    // Only the first request reached a server: nothing followed the redirect.
    EXPECT_EQ(server.requests().size(), 3u);
}

// A caller that uses only the status has it as soon as the final answer's headers are in: the body is not
// read (so no cap applies to it), and a redirect before that answer is still followed.
TEST(HttpClient, ABodyNotWantedIsNotRead) {
    TestHttpServer server(Route);
    HttpClient client;
    HttpOptions o = Quick();
    o.readBody = false;
    // Smaller than the bodies of /big, /big-unsized, /missing and /chain/0, so a client that read
    // them anyway would run into TooLarge instead of the expected result.
    o.maxBodyBytes = 10;
    struct Case {
        const char* path;
        bool ok;
        long status;
    };
    for (const Case& c : {Case{"/big", true, 200}, Case{"/big-unsized", true, 200}, Case{"/missing", false, 404},
                          Case{"/chain/2", true, 200}, Case{"/moved/307", true, 200}}) {
        SCOPED_TRACE(c.path);
        HttpResponse r = client.Get(server.url(c.path), o);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.body.empty());
    }
    // One request each for /big, /big-unsized and /missing, three for /chain/2 and two for
    // /moved/307: 1 + 1 + 1 + 3 + 2 = 8.
    EXPECT_EQ(server.requests().size(), 8u) << "the first request of each, and the redirects followed";
}

// What was asked for over https is never handed over in the clear: a redirect to http is refused before
// anything is asked of the http address. Within https, and from http up to https, redirects are followed.
TEST(HttpClient, ARedirectNeverLeadsFromHttpsToHttp) {
    TestHttpServer plain(Route);
    TestTlsServer tls;
    // Registers each path for both methods because the loop below sends both, and a redirected
    // POST arrives as a POST again.
    auto route = [&tls](const char* path, httplib::Server::Handler handler) {
        tls.routes().Get(path, handler);
        tls.routes().Post(path, handler);
    };
    route("/doc", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    route("/to-https", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/doc"); });
    // The target exists and answers 200, so a client that followed the downgrade would report
    // success and leave a request in the plain server's log.
    const std::string down = plain.url("/hello");
    route("/to-http", [down](const httplib::Request&, httplib::Response& res) { res.set_redirect(down); });
    // Routes are added before Start, so the handler list does not change while the server is
    // answering. The address for the upward redirect is taken only afterwards.
    tls.Start();
    const std::string up = tls.url("/doc");
    TestHttpServer upward([up](const TestRequest&) { return Reply(302, "", {{"Location", up}}); });
    HttpClient client;
    HttpOptions o = Quick();
    // Makes the client accept the test server's certificate. Without it the https cases would end
    // in a Tls error and say nothing about redirects.
    o.caFile = tls.caFile();
    struct Case {
        std::string url;
        bool ok;
        HttpError kind;
    };
    for (const Case& c :
         {Case{tls.url("/doc"), true, HttpError::None}, Case{tls.url("/to-https"), true, HttpError::None},
          Case{upward.url("/"), true, HttpError::None}, Case{tls.url("/to-http"), false, HttpError::ProtocolRefused}}) {
        SCOPED_TRACE(c.url);
        for (const char* method : {"GET", "POST"}) {
            HttpRequest request;
            request.method = method;
            request.url = c.url;
            HttpResponse r = client.Send(request, o);
            EXPECT_EQ(r.ok, c.ok) << r.error;
            EXPECT_EQ(r.errorKind, c.kind) << r.error;
            if (c.ok && request.method == "GET") {
                EXPECT_EQ(r.body, "secure");
            }
        }
    }
    // The error kind alone could also be set after contact with the target; the empty log shows
    // that neither the GET nor the POST got that far.
    EXPECT_TRUE(plain.requests().empty()) << "the http address was asked";
}

TEST(HttpClient, AnUntrustedCertificateIsATlsFailure) {
    TestTlsServer tls;
    tls.routes().Get("/doc",
                     [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    tls.Start();
    HttpClient client;
    // Differs from a working https request only in leaving caFile unset, so the failure comes from
    // the certificate check. The kind must be Tls and not Connect, since a server is listening.
    HttpResponse r = client.Get(tls.url("/doc"), Quick());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorKind, HttpError::Tls) << r.error;
    EXPECT_TRUE(r.body.empty());
}

TEST(HttpClient, RefusedConnectionIsAConnectError) {
    // The listener still supplies a loopback address, but nothing accepts there. Connect is told
    // apart from Timeout, which is what a silent server gives.
    RawListener closed(RawListener::Mode::Closed);
    HttpClient client;
    HttpResponse r = client.Get(closed.url("/"), Quick());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorKind, HttpError::Connect) << r.error;
    EXPECT_FALSE(r.error.empty());
}

TEST(HttpClient, BadRequestsFailBeforeAnyNetwork) {
    HttpClient client;
    // No server runs during this loop, so a client that tried the network would report Connect
    // instead of InvalidRequest. The address without a scheme is included because libcurl would
    // otherwise guess one, and those with line breaks because a raw CR or LF could split the
    // request.
    const std::vector<std::string> urls = {
        "",
        "ftp://127.0.0.1/",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "http://",
        "127.0.0.1/x",
        "http://127.0.0.1/a\nb",
        "http://127.0.0.1/\r\nX-Injected: 1",
        "gopher://127.0.0.1/",
    };
    for (const auto& u : urls) {
        HttpResponse r = client.Get(u, Quick());
        EXPECT_FALSE(r.ok) << u;
        EXPECT_EQ(r.errorKind, HttpError::InvalidRequest) << u;
    }
    TestHttpServer server(Route);
    HttpOptions o = Quick();
    // One bad entry is enough to refuse the whole request, even beside a good one. A CR LF inside
    // a value would end that header line and start another. The content type below goes into a
    // header as well and follows the same rule.
    o.headers = {"X-Ok: 1", "X-Bad: 1\r\nX-Injected: 2"};
    EXPECT_EQ(client.Get(server.url("/hello"), o).errorKind, HttpError::InvalidRequest);
    EXPECT_EQ(client.Post(server.url("/echo"), "{}", "text/plain\r\nX-Injected: 1", Quick()).errorKind,
              HttpError::InvalidRequest);
    // This server was up and reachable, so its empty log shows that the header checks come before
    // anything is sent.
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClient, CancelEndsEveryRequestInFlightOnTheToken) {
    RawListener silent(RawListener::Mode::Silent);
    HttpClient client;
    HttpOptions o;
    // An hour, so that within a test run only the cancel can end these requests.
    o.totalTimeoutMs = 3600 * 1000;
    o.cancel = std::make_shared<HttpCancel>();
    HttpResponse first, second;
    std::thread a([&] { first = client.Get(silent.url("/a"), o); });
    std::thread b([&] { second = client.Get(silent.url("/b"), o); });
    // Waits until both connections are accepted. Cancelling earlier could reach a request that had
    // not begun, which would test only the refusal of later requests and not the end of one in
    // flight.
    ASSERT_TRUE(silent.AcceptConnections(2, 30s));
    o.cancel->Cancel();
    a.join();
    b.join();
    // The threads have been joined, so reading the results needs no lock. One Cancel call must end
    // both requests, as they share the token.
    for (const auto* r : {&first, &second}) {
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->errorKind, HttpError::Cancelled) << r->error;
    }
    // A cancelled token refuses later requests at once.
    EXPECT_EQ(client.Get(silent.url("/"), o).errorKind, HttpError::Cancelled);
}

TEST(HttpClient, ConcurrentRequestsOnOneClient) {
    TestHttpServer server(Route);
    HttpClient client;
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes only its own element and the vector never
    // reallocates under them. The lambda copies i for the same reason, as the loop goes on
    // changing it.
    std::vector<HttpResponse> results(8);
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = client.Get(server.url("/hello"), Quick()); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) {
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.body, "hello mouse");
    }
}

// While a request is under way its socket is close-on-exec: a program started meanwhile does not inherit it.
TEST(HttpClient, TheSocketOfARequestIsCloseOnExec) {
    // The silent server holds the request open, so its socket still exists while the descriptors
    // are inspected.
    RawListener silent(RawListener::Mode::Silent);
    auto cancel = std::make_shared<HttpCancel>();
    std::thread request([&] {
        HttpClient client;
        HttpOptions o;
        o.totalTimeoutMs = 20000;
        o.cancel = cancel;
        client.Get(silent.url("/config.json"), o);
    });
    ASSERT_TRUE(silent.WaitForConnection(20s));
    // The client's end of the connection: a socket whose peer is the listener.
    int found = 0;
    // Each entry is named after a descriptor number. The listing also holds files, pipes and the
    // descriptor of this iteration itself; getpeername fails on those and they are skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET) continue;
        // The port arrives in network byte order, hence ntohs. The server's end of the connection
        // is in this process too, but its peer is the client's own port, so it does not match.
        if (ntohs(peer.sin_port) != silent.port()) continue;
        ++found;
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "fd " << fd;
    }
    // Ends the request now instead of letting it run to its 20 second limit, and comes before the
    // join, which would otherwise wait that long.
    cancel->Cancel();
    request.join();
    // With zero matches the loop would have checked nothing and still passed.
    EXPECT_EQ(found, 1);
}

namespace {
// Sends fixed bytes as the answer to one connection, after reading the request head.
class ScriptedAnswer {
public:
    // The constructor returns at once; the thread waits up to 10 seconds for a client, reads its
    // request head, sends the bytes as they are and then shuts down the sending side, so the
    // client sees the answer end there. It starts in the body, after listener_ and bytes_ are
    // initialized, because it uses both.
    explicit ScriptedAnswer(std::string bytes) : listener_(RawListener::Mode::Silent), bytes_(std::move(bytes)) {
        thread_ = std::thread([this] {
            if (!listener_.AcceptConnections(1, 10s)) return;
            int fd = listener_.acceptedFd(0);
            std::string head;
            char buf[1024];
            // The blank line that ends the head may be split between two reads, so the search runs
            // over everything collected so far and not over the latest chunk.
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) return;
                head.append(buf, static_cast<size_t>(n));
            }
            (void)::send(fd, bytes_.data(), bytes_.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
        });
    }
    // The join has to come before the members are destroyed, since the thread uses the listener
    // and the bytes. Destroying a thread that is still joinable would also end the program.
    ~ScriptedAnswer() { thread_.join(); }
    std::string url() const { return listener_.url("/"); }

private:
    RawListener listener_;
    std::string bytes_;
    std::thread thread_;
};
} // namespace

// Found by fuzzing: libcurl finishes some malformed status lines as a transfer with status 0, which must not
// read as a status failure (that would claim an answer with status 0) nor keep a body.
TEST(HttpClient, AnAnswerWithoutAStatusIsNoStatusFailure) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases say what the error must not be rather than name one kind, because libcurl decides
    // how it reports each malformed answer. The empty one closes the connection without sending a
    // byte.
    for (const Case& c :
         {Case{"fuzzed status line", std::string("HTTP/2+0. 2on/21.. n\nW\rTTP/2+0@")},
          Case{"no status number", std::string("HTTP/1.1 abc\r\n\r\nbody")}, Case{"nothing at all", std::string()}}) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because it answers a single connection.
        ScriptedAnswer server(c.bytes);
        HttpResponse r = HttpClient().Get(server.url(), Quick());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.errorKind, HttpError::Status) << r.error;
        EXPECT_NE(r.errorKind, HttpError::None);
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.body.empty()) << r.body;
    }
}
