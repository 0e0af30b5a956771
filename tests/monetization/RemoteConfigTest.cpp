// The remote ad configuration against a local HTTP server: every row of the failure table, the exact-text
// conversions, each member reaching its own field, and hostile documents that must neither crash nor hang.
#include "monetization/MonetizationData.h"
#include "monetization/ServerIntegrationManager.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Trace.h"
#include "support/GameReset.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

// Counted by its text in the captured log, so it must stay the same as what the game logs. It
// separates the two kinds of failure: a document refused as not a JSON object gives it once, a
// failed fetch not at all.
const char* kWarning = "Remote ad configuration is not a JSON object; the authored ad settings stay";

// Authored values that differ from every fall-back, so "kept" and "replaced" can be told apart: test mode
// on, every priority -5, every switch off.
nlohmann::json MarkedJson() {
    // Starting from the struct's own JSON brings in the member names, so a new member is marked
    // without a change here. -5 is no tier (0 to 6) and lies below the cooldown's range, so no
    // document can produce it: a -5 left after a launch means the field was not written.
    nlohmann::json j = MonetizationData{}.ToJson();
    for (auto& [k, v] : j.items()) {
        if (v.is_boolean())
            v = false;
        else
            v = -5;
    }
    // Set after the loop, which has just turned it off with the other switches. Test mode falls
    // back to off, so on is the value that marks it as untouched.
    j["isTesting"] = true;
    return j;
}

// Declared ahead because the fixture's SetUp calls it; the definition follows the fixture, in the
// same unnamed namespace.
MonetizationData FromJson(const nlohmann::json& j);

// The values of a failed fetch: test mode off, standard priorities, every switch on.
nlohmann::json FallbackJson() {
    // InterstitialCooldown is not set here: its default in the struct, 0, is also its fall-back.
    // The loop turns isTesting on with the other switches, so the line that turns it off has to
    // come after.
    nlohmann::json j = MonetizationData{}.ToJson();
    for (auto& [k, v] : j.items())
        if (v.is_boolean()) v = true;
    j["isTesting"] = false;
    // A priority falls back to the tier of its own number, so PI4 gives 4. The seventh slots exist
    // for PI and PR alone and fall back to 0, the number of "Unity".
    for (int i = 1; i <= 6; ++i) {
        j["PI" + std::to_string(i)] = i;
        j["PB" + std::to_string(i)] = i;
        j["PR" + std::to_string(i)] = i;
        j["PBB" + std::to_string(i)] = i;
    }
    j["PI7"] = 0;
    j["PR7"] = 0;
    return j;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string rather than an
// error; the sample document's test would then stop at its parse.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A client that answers every GET with one document (the conversion tests need no sockets).
class FixedHttp : public HttpClient {
public:
    explicit FixedHttp(std::string body) : body_(std::move(body)) {}
    HttpResponse Send(const HttpRequest&, const HttpOptions&) override {
        HttpResponse r;
        r.ok = true;
        r.status = 200;
        r.body = body_;
        return r;
    }

private:
    std::string body_;
};

// Listens but never accepts or answers: the connection is made, nothing ever arrives.
class SilentListener {
public:
    // The address is zeroed, so the port asked for is 0 and the system picks a free one, which
    // getsockname then reads back. Listening is enough for the system to complete a client's
    // connection from its queue, so the connect succeeds and it is the wait for an answer that
    // runs out.
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    // Closing the socket ends the silence, so the listener has to stay in scope until the request
    // under test is over.
    ~SilentListener() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port on which nothing listens.
int ClosedPort() {
    // Binding to port 0 makes the system choose a free port. The socket never listens and is
    // closed before the number is returned, so a connection to it is refused at once instead of
    // timing out.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Nested(2) gives {"a":{"a":"x"}}. The result is valid JSON at whatever depth, so when it is
// refused the depth is the reason.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"a\":";
    s += "\"x\"";
    for (int i = 0; i < depth; ++i) s += "}";
    return s;
}

} // namespace

// One local server serves the whole suite from its own thread, while the authored data and the
// timeouts are fresh for each test. A test marks the data, launches through Apply and compares the
// whole of Now() with an expected JSON, so a change to a member it did not mean to touch fails as
// well.
class RemoteConfigTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<httplib::Server>();
        auto& s = *server_;
        s.Get("/ads.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(ReadFile(std::string(HM_TEST_SOURCE_DIR) + "/assets/remote/ads.json"), "application/json");
        });
        // The status comes from the path. The body is a document that would be applied, so the
        // status alone must stop it: were it read, PI1 would be 0, where the fall-back is 1.
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content(R"({"PI1":"Unity"})", "application/json");
        });
        // The handler copies the body, because it runs later on the server's thread, when the
        // argument is gone. The server itself is taken by reference, which holds because the
        // lambda is used in this function alone.
        auto fixed = [&s](const std::string& path, std::string body) {
            s.Get(path, [body](const httplib::Request&, httplib::Response& res) {
                res.set_content(body, "application/json");
            });
        };
        fixed("/empty", "");
        fixed("/notjson", "this is not json");
        fixed("/array", R"([{"PI1":"Unity"}])");
        fixed("/null", "null");
        fixed("/number", "42");
        fixed("/string", R"("PI1")");
        fixed("/only-pi1", R"({"PI1":"Unity"})");
        fixed("/truncated", R"({"PI1":"Unity","PI2":"Sup)");
        fixed("/deep", Nested(1000));
        // Valid JSON with 10 MiB of padding against a limit of 256 KiB, so size is the one thing
        // wrong with it.
        fixed("/huge", R"({"PI1":"Unity","pad":")" + std::string(10 * 1024 * 1024, 'x') + "\"}");
        // PI2 and MainMenuB are the two members written as text the game can read. The others are
        // real members with another JSON type, and "Extra" is a name the game does not know.
        fixed("/wrong-types", R"({"isTesting":true,"PI1":0,"PI2":"Unity","PR1":["Unity"],"PB1":{"a":"Unity"},)"
                              R"("PauseB":false,"FailB":null,"CompleteB":0,"MainMenuB":"false","Extra":"x"})");
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Sends part of a chunked body, then drops the connection.
            res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
                if (offset == 0) sink.write(R"({"PI1":"Un)", 11);
                // On the first call the offset is 0 and the transfer goes on. On the next it is
                // past 0, and returning false makes the server give up without the closing chunk,
                // so the client sees a broken body rather than a short one.
                return offset == 0;
            });
        });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            // Counted on the server's thread and read on the test's, hence the atomic.
            ++loopHits_;
            res.set_redirect("/loop");
        });
        s.Get("/to-ads", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ads.json"); });
        // The two redirects below leave HTTP for another scheme. The client must stop at the
        // redirect itself, so both count as failed fetches.
        s.Get("/to-ftp",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/ads.json"); });
        s.Get("/to-file",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        // Binding comes before the thread starts, so the port is known and stored before a test
        // can build an address from it.
        port_ = s.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static void TearDownTestSuite() {
        // The order matters: stop makes the listening call return, join waits until the thread has
        // left it, and only then may the server be destroyed.
        server_->stop();
        thread_.join();
        server_.reset();
    }

    void SetUp() override {
        // The environment variable is cleared along with the game state, because it outranks the
        // scene's URL: one set in the developer's shell would send the requests of these tests
        // elsewhere.
        hm_test::ResetGameState();
        ::unsetenv("HOUSEMOUSE_REMOTE_CONFIG_URL");
        data = FromJson(MarkedJson());
    }
    // A test may set the variable itself, and the environment lives as long as the process, so it
    // is cleared again here.
    void TearDown() override {
        ::unsetenv("HOUSEMOUSE_REMOTE_CONFIG_URL");
        hm_test::ResetGameState();
    }

    // Usable once SetUpTestSuite has stored the port; before that the port is 0.
    static std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Creates the component in a fresh first scene (its work runs at creation), with this URL and client.
    void Apply(const std::string& url, std::shared_ptr<HttpClient> client = nullptr, bool setData = true) {
        // The lambda captures this call's arguments by reference. That holds because the scene is
        // loaded before Apply returns.
        SceneManager::RegisterScene("Boot", [&](Scene&) {
            auto& c = GameObject::Create("ServerIntegrationManager").AddComponent<ServerIntegrationManager>();
            c.URL = url;
            if (setData) c.MData = &data;
            // Without a client the component keeps its own, which makes real requests; this is how
            // the tests reach the local server.
            if (client) c.SetHttpClient(client);
            // One number sets both limits, so the request can end no later than that whichever
            // phase it hangs in.
            if (timeoutMs) c.connectTimeoutMs = c.totalTimeoutMs = *timeoutMs;
        });
        // The fetch is finished when this returns, so a test can compare the data on the next line
        // without waiting.
        SceneManager::LoadFirstScene();
    }
    // The URL is a placeholder that is not contacted, but it must not be empty: with no address
    // the client would not be asked at all.
    void ApplyDocument(const std::string& body) { Apply("http://unused.invalid/", std::make_shared<FixedHttp>(body)); }

    // Covers each member that ToJson writes, so the tests compare whole configurations and not
    // single fields.
    nlohmann::json Now() const { return data.ToJson(); }

    // The component writes into this object through its MData pointer, so it holds the outcome
    // after Apply.
    MonetizationData data;
    // Both request timeouts of the next Apply; the shipped ones when not set.
    std::optional<long> timeoutMs;
    // Static because the suite's set-up and tear-down are static, and inline so that the
    // definitions can stand here in the class.
    static inline std::unique_ptr<httplib::Server> server_;
    static inline std::thread thread_;
    static inline int port_ = 0;
    static inline std::atomic<int> loopHits_{0};
};

namespace {
MonetizationData FromJson(const nlohmann::json& j) {
    // Field by field from their own names, independently of the code under test.
    MonetizationData m;
// The one name serves as both field and JSON key, so the two cannot drift apart, and decltype
// picks bool or number to match the field. A key the JSON lacks throws. A new member of the struct
// needs its line below; without it the field keeps its default instead of the mark, and the tests
// that expect MarkedJson fail.
#define HM_SET(name) m.name = j.at(#name).get<decltype(m.name)>()
    HM_SET(isTesting);
    HM_SET(PI1);
    HM_SET(PI2);
    HM_SET(PI3);
    HM_SET(PI4);
    HM_SET(PI5);
    HM_SET(PI6);
    HM_SET(PI7);
    HM_SET(PB1);
    HM_SET(PB2);
    HM_SET(PB3);
    HM_SET(PB4);
    HM_SET(PB5);
    HM_SET(PB6);
    HM_SET(PR1);
    HM_SET(PR2);
    HM_SET(PR3);
    HM_SET(PR4);
    HM_SET(PR5);
    HM_SET(PR6);
    HM_SET(PR7);
    HM_SET(PBB1);
    HM_SET(PBB2);
    HM_SET(PBB3);
    HM_SET(PBB4);
    HM_SET(PBB5);
    HM_SET(PBB6);
    HM_SET(PlayBtnInt);
    HM_SET(LevelBtnInt);
    HM_SET(CompleteInt);
    HM_SET(FailInt);
    HM_SET(PauseBtnInt);
    HM_SET(HomeBtnInt);
    HM_SET(ExitBtnInt);
    HM_SET(FirstSceneB);
    HM_SET(MainMenuB);
    HM_SET(SettingB);
    HM_SET(InfoB);
    HM_SET(ExitB);
    HM_SET(StoreB);
    HM_SET(LoadingB);
    HM_SET(LevelSelectionB);
    HM_SET(ModeSelectionB);
    HM_SET(CharacterSelectionB);
    HM_SET(GarageSelectionB);
    HM_SET(GamePlayB);
    HM_SET(PauseB);
    HM_SET(CompleteB);
    HM_SET(FailB);
    HM_SET(WatchVideoB);
    HM_SET(OtherSceneB);
    HM_SET(RewardedVideo);
    HM_SET(AppOpen);
    HM_SET(InterstitialCooldown);
    HM_SET(FirstSceneBB);
    HM_SET(SettingBB);
    HM_SET(InfoBB);
    HM_SET(ExitBB);
    HM_SET(StoreBB);
    HM_SET(LoadingBB);
    HM_SET(LevelSelectionBB);
    HM_SET(ModeSelectionBB);
    HM_SET(CharacterSelectionBB);
    HM_SET(GarageSelectionBB);
    HM_SET(PauseBB);
    HM_SET(CompleteBB);
    HM_SET(FailBB);
    HM_SET(WatchVideoBB);
    HM_SET(OtherSceneBB);
#undef HM_SET
    return m;
}
} // namespace

// Rows of the failure table: a failed fetch, an HTTP error, a bad address and an empty document replace the
// authored values with the fall-backs.
TEST_F(RemoteConfigTest, FailedFetchesGiveTheFallbacks) {
    // Asked for once, before the loop, and used for the row where the connection is refused.
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ads.json";
    // The rows fail at different stages: no connection, a bad status, an address that cannot be
    // used, a redirect that is not followed, and a body that is empty, cut off or too large. The
    // address with a line break in it would add a header line if it were sent as written.
    for (const std::string& url : {closed, Url("/status/404"), Url("/status/500"), Url("/status/204"), std::string(""),
                                   std::string("not an address"), std::string("ftp://127.0.0.1/ads.json"),
                                   std::string("http://"), std::string("http://127.0.0.1/a b\r\nX: y"), Url("/empty"),
                                   Url("/cut"), Url("/huge"), Url("/loop"), Url("/to-ftp"), Url("/to-file")}) {
        // Marked again for each row: the row before left the fall-backs behind, and a launch that
        // wrote nothing would otherwise pass.
        data = FromJson(MarkedJson());
        LogCapture log;
        Apply(url);
        EXPECT_EQ(Now(), FallbackJson()) << url;
        // The warning is kept for documents that arrived and could not be used; none of these rows
        // delivers one.
        EXPECT_EQ(log.Count(kWarning), 0) << url;
    }
}

TEST_F(RemoteConfigTest, ADocumentThatIsNotAnObjectKeepsTheAuthoredValuesWithOneWarning) {
    // "null", "42" and the quoted string are valid JSON, yet they are treated like broken text
    // because they are not objects.
    for (const char* path : {"/notjson", "/array", "/null", "/number", "/string", "/truncated", "/deep"}) {
        data = FromJson(MarkedJson());
        LogCapture log;
        Apply(Url(path));
        // Nothing is applied in part: "/truncated" holds a complete PI1 before it breaks off, and
        // PI1 still has to be -5 rather than 0.
        EXPECT_EQ(Now(), MarkedJson()) << path;
        EXPECT_EQ(log.Count(kWarning), 1) << path;
    }
}

// A NUL byte ends nothing: the document with text after it is not JSON, so nothing of it is applied.
TEST_F(RemoteConfigTest, ADocumentWithANulByteIsNotApplied) {
    using namespace std::string_literals;
    // The NUL stands before more text, at the very end, and inside a string value. The bodies are
    // joined as std::string because a C string would lose the NUL and what follows it.
    for (const std::string& body :
         {R"({"PI1":"Unity"})"s + '\0' + "junk", R"({"PI1":"Unity"})"s + '\0', R"({"PI1":"Un)"s + '\0' + R"(ity"})"}) {
        SCOPED_TRACE(testing::PrintToString(body));
        data = FromJson(MarkedJson());
        LogCapture log;
        ApplyDocument(body);
        EXPECT_EQ(Now(), MarkedJson());
        EXPECT_EQ(log.Count(kWarning), 1);
    }
}

// Values no double or text can hold (JSON allows them) decide only their own member: one the game does not
// read changes nothing, one it reads takes its fall-back, and the rest of the document is applied.
TEST_F(RemoteConfigTest, ValuesBeyondReachDecideOnlyTheirOwnMember) {
    // A whole number of 5000 digits fits no integer type, and it is also beyond the largest
    // double, which is about 1.8e308.
    const std::string manyDigits(5000, '1');
    struct Case {
        std::string body;
        bool pi2Read; // PI2 holds one of them
    };
    const std::vector<Case> cases = {
        {R"({"PI1":"Unity","PI2":"SimpleLow","pad":1e999999})", false},
        {R"({"PI1":"Unity","PI2":"SimpleLow","pad":-1e400})", false},
        {R"({"PI1":"Unity","PI2":"SimpleLow","pad":)" + manyDigits + "}", false},
        {R"({"PI1":"Unity","PI2":"SimpleLow","pad":"\ud800"})", false},
        {R"({"PI1":"Unity","PI2":"SimpleLow","pad":{"deep":["\udc00", 1e999]}})", false},
        {R"({"PI1":"Unity","\ud800":"SimpleLow","PI2":"SimpleLow"})", false},
        {R"({"PI1":"Unity","PI2":1e999999})", true},
        {R"({"PI1":"Unity","PI2":"SimpleLow\ud800"})", true},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters so that the row with 5000 digits does not flood the output.
        SCOPED_TRACE(c.body.substr(0, 80));
        data = FromJson(MarkedJson());
        LogCapture log;
        ApplyDocument(c.body);
        nlohmann::json expect = FallbackJson();
        expect["PI1"] = 0;
        // PI2 falls back to 2 when it holds the unusable value itself; otherwise its "SimpleLow"
        // is read as 6. PI1 is 0 in both cases, which shows that the rest of the document was
        // applied.
        expect["PI2"] = c.pi2Read ? 2 : 6;
        EXPECT_EQ(Now(), expect);
        EXPECT_EQ(log.Count(kWarning), 0);
    }
}

// Whether the document was applied, and why not, is said nowhere at info: the trace gets one `remote` record
// and the log one debug line (a refused document keeps its one warning besides).
TEST_F(RemoteConfigTest, EveryFetchLeavesOneRemoteRecordWithItsReason) {
    // A client whose every request fails in one way, for failures a local server does not make.
    class FailingHttp : public HttpClient {
    public:
        explicit FailingHttp(HttpError kind) : kind_(kind) {}
        HttpResponse Send(const HttpRequest&, const HttpOptions&) override {
            HttpResponse r;
            // The ok flag and the status are left as a new response has them, which the rows below
            // expect as false and 0: no answer came.
            r.errorKind = kind_;
            r.error = HttpErrorName(kind_);
            return r;
        }

    private:
        HttpError kind_;
    };
    // Declared outside the loop so that the socket is still open when the row with the quiet
    // address is reached.
    SilentListener silent;
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ads.json";
    const std::string quiet = "http://127.0.0.1:" + std::to_string(silent.port()) + "/ads.json";
    struct Case {
        std::string url;
        std::shared_ptr<HttpClient> client;
        // Says whether the document was applied, not whether HTTP succeeded: the empty, non-JSON
        // and oversized rows have status 200 and are still false.
        bool ok;
        long status;
        std::string reason;
    };
    // The status is the last one received, or 0 when no response came: 200 after the followed
    // redirect, 302 where the client stopped at one. A body that is no JSON and one that is an
    // array share the reason "not JSON".
    const std::vector<Case> cases = {
        {Url("/ads.json"), nullptr, true, 200, ""},
        {Url("/to-ads"), nullptr, true, 200, ""},
        {closed, nullptr, false, 0, "refused"},
        {quiet, nullptr, false, 0, "timeout"},
        {Url("/status/404"), nullptr, false, 404, "status"},
        {Url("/status/503"), nullptr, false, 503, "status"},
        {Url("/empty"), nullptr, false, 200, "empty"},
        {Url("/notjson"), nullptr, false, 200, "not JSON"},
        {Url("/array"), nullptr, false, 200, "not JSON"},
        {Url("/huge"), nullptr, false, 200, "too large"},
        {Url("/loop"), nullptr, false, 302, "redirects"},
        {Url("/to-ftp"), nullptr, false, 302, "protocol refused"},
        {"not an address", nullptr, false, 0, "bad address"},
        {"https://ads.example/ads.json", std::make_shared<FailingHttp>(HttpError::Tls), false, 0, "TLS"},
        {"http://ads.invalid/ads.json", std::make_shared<FailingHttp>(HttpError::Resolve), false, 0, "unknown host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::vector<nlohmann::json> records;
        // Other kinds of record may pass through the same sink during a launch, so the rest are
        // dropped.
        Trace::SetSink([&](const std::string& kind, const nlohmann::json& fields) {
            if (kind == "remote") records.push_back(fields);
        });
        // Keeps the row with the silent server to 0.3 seconds instead of the shipped four.
        timeoutMs = 300;
        LogCapture log;
        Apply(c.url, c.client);
        // Cleared before the first check: the sink refers to the local records, and a failing
        // ASSERT leaves the test at once.
        Trace::ClearSink();
        ASSERT_EQ(records.size(), 1u);
        const nlohmann::json& r = records[0];
        // The address as it was asked for, even when a redirect led to another one.
        EXPECT_EQ(r["url"], c.url);
        EXPECT_EQ(r["ok"], c.ok);
        EXPECT_EQ(r["status"], c.status);
        EXPECT_EQ(r["reason"], c.reason);
        // The duration differs from run to run, so its type is all that can be checked.
        EXPECT_TRUE(r["ms"].is_number_integer()) << r;
        int debug = 0, info = 0;
        for (const auto& l : log.lines()) {
            if (l.level == LogLevel::Debug) {
                ++debug;
                EXPECT_NE(l.text.find(c.url), std::string::npos) << l.text;
                // For the silent server, for example, the line has to contain "not applied:
                // timeout".
                EXPECT_NE(l.text.find(c.ok ? "applied" : "not applied: " + c.reason), std::string::npos) << l.text;
            }
            info += l.level == LogLevel::Info;
        }
        EXPECT_EQ(debug, 1);
        EXPECT_EQ(info, 0);
        // Among these reasons "not JSON" is the one that keeps the authored values, so it is the
        // one that warns.
        EXPECT_EQ(log.Count(kWarning), c.reason == "not JSON" ? 1 : 0);
        // The rows share one test, so the next launch needs the clean start that SetUp gives
        // between tests.
        hm_test::ResetGameState();
    }
    // No address: nothing is fetched, and nothing is told.
    std::vector<std::string> kinds;
    Trace::SetSink([&](const std::string& kind, const nlohmann::json&) { kinds.push_back(kind); });
    LogCapture log;
    Apply("");
    Trace::ClearSink();
    // The launch may trace records of other kinds, so those named "remote" are counted instead of
    // expecting no records at all.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "remote"), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(RemoteConfigTest, TheSampleDocumentHasAll69MembersAndGivesTheAuthoredValuesWithAMinuteOfCooldown) {
    auto doc = nlohmann::json::parse(ReadFile(std::string(HM_TEST_SOURCE_DIR) + "/assets/remote/ads.json"));
    // With 69 members here, 69 names in the game and each name found in the document, the two sets
    // are the same: nothing is missing and nothing is left over.
    ASSERT_EQ(doc.size(), 69u);
    EXPECT_EQ(ServerIntegrationManager::ServerDataAds::MemberNames().size(), 69u);
    for (auto& name : ServerIntegrationManager::ServerDataAds::MemberNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(doc.contains(name)) << name;
        EXPECT_TRUE(doc[name].is_string()) << name;
    }
    Apply(Url("/to-ads")); // through one redirect
    // The data was marked in SetUp, so equality with the struct's defaults shows that the document
    // supplied the values. A member that was not written would still hold its mark.
    nlohmann::json expect = MonetizationData{}.ToJson();
    // The operator's sample paces interstitials; the build itself asks on every request.
    EXPECT_EQ(expect["InterstitialCooldown"], 0);
    expect["InterstitialCooldown"] = 60;
    EXPECT_EQ(Now(), expect);
}

TEST_F(RemoteConfigTest, OnlyPI1GivesUnityFirstAndFallbacksElsewhere) {
    Apply(Url("/only-pi1"));
    // Once a document is applied, the members it leaves out take their fall-backs and not their
    // authored values. PI1 is 0 for "Unity", where its fall-back would be 1.
    nlohmann::json expect = FallbackJson();
    expect["PI1"] = 0;
    EXPECT_EQ(Now(), expect);
}

TEST_F(RemoteConfigTest, MembersOfAnotherTypeReadAsAbsent) {
    Apply(Url("/wrong-types"));
    // A value of the wrong type is not converted, even where it looks usable: the number 0 does
    // not make PI1 "Unity" but leaves it at 1, and the boolean false leaves PauseB on.
    nlohmann::json expect = FallbackJson();
    expect["PI2"] = 0;           // the one usable priority
    expect["MainMenuB"] = false; // the one usable switch
    EXPECT_EQ(Now(), expect);
}

TEST_F(RemoteConfigTest, EachMemberReachesItsOwnField) {
    for (const auto& name : ServerIntegrationManager::ServerDataAds::MemberNames()) {
        SCOPED_TRACE(name);
        // Priorities start with P and end in a digit. Both halves are needed: PauseB and
        // PlayBtnInt start with P too, but they are switches.
        const bool priority = name.rfind("P", 0) == 0 && std::isdigit(static_cast<unsigned char>(name.back()));
        const bool seconds = name == "InterstitialCooldown";
        // The value has to differ from the member's fall-back, or a member that was not read would
        // pass: on for test mode, 6 for a tier, 45 seconds against 0, and off for a switch.
        std::string value = name == "isTesting" ? "true" : priority ? "SimpleLow" : seconds ? "45" : "false";
        // The sixth slots fall back to 6, which is what "SimpleLow" gives, so they take "Unity"
        // (0) instead.
        if (name == "PI6" || name == "PB6" || name == "PR6" || name == "PBB6") value = "Unity";
        data = FromJson(MarkedJson());
        // The double braces make an object with one pair. The other members are absent and must
        // take their fall-backs, so a value that lands in the wrong field shows up twice: where it
        // arrived and where it is missing.
        ApplyDocument(nlohmann::json{{name, value}}.dump());
        nlohmann::json expect = FallbackJson();
        expect[name] = name == "isTesting" ? nlohmann::json(true)
                       : priority          ? nlohmann::json(value == "Unity" ? 0 : 6)
                       : seconds           ? nlohmann::json(45)
                                           : nlohmann::json(false);
        EXPECT_EQ(Now(), expect) << name;
    }
}

TEST_F(RemoteConfigTest, ConversionsAreExactAndCaseSensitive) {
    using S = ServerIntegrationManager;
    struct Case {
        const char* text;
        bool testing;
        bool check;
        int priority; // with fall-back 3
    };
    // Each text goes through the three conversions, whichever it was meant for. Test mode is on
    // for "true" alone and a switch is off for "false" alone, so an unclear text such as "True"
    // leaves test mode off and the switch on. A text that is no tier name returns the fall-back
    // handed in, here 3.
    for (Case c :
         {Case{"true", true, true, 3},       Case{"false", false, false, 3},     Case{"True", false, true, 3},
          Case{"False", false, true, 3},     Case{"TRUE", false, true, 3},       Case{"1", false, true, 3},
          Case{"0", false, true, 3},         Case{"yes", false, true, 3},        Case{"", false, true, 3},
          Case{" true", false, true, 3},     Case{"Unity", false, true, 0},      Case{"UltraHigh", false, true, 1},
          Case{"SuperHigh", false, true, 2}, Case{"SimpleHigh", false, true, 3}, Case{"SuperMed", false, true, 4},
          Case{"SimpleMed", false, true, 5}, Case{"SimpleLow", false, true, 6},  Case{"ultrahigh", false, true, 3},
          Case{"7", false, true, 3},         Case{"unity", false, true, 3}}) {
        EXPECT_EQ(S::IsTestingCheckSetFromServer(c.text), c.testing) << c.text;
        EXPECT_EQ(S::ChecksSetFromServer(c.text), c.check) << c.text;
        EXPECT_EQ(S::PrioritySetFromServer(c.text, 3), c.priority) << c.text;
    }
}

TEST_F(RemoteConfigTest, TheInterstitialCooldownIsWholeSecondsHeldToAnHour) {
    struct Case {
        std::optional<std::string> text; // nullopt: the member is absent
        int32_t applied;
    };
    // A whole number outside the range is moved to the nearer end, so "3601" gives 3600 and "-5"
    // gives 0; other text gives the fall-back, 0. Leading zeros do not change the base: "0060" is
    // 60. A plus sign, a space, a unit, a fraction, an exponent or a lone minus makes the text no
    // whole number.
    const Case cases[] = {
        {"60", 60},
        {"0", 0},
        {"-5", 0},
        {"abc", 0},
        {"", 0},
        {std::nullopt, 0},
        {"3600", 3600},
        {"3601", 3600},
        {"999999999999999999999999", 3600}, // past every integer type, still a number past the cap
        {"-999999999999999999999999", 0},
        {"0060", 60},
        {"60.5", 0},
        {"+60", 0},
        {" 60", 0},
        {"60s", 0},
        {"1e3", 0},
        {"-", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? "\"" + *c.text + "\"" : std::string("absent"));
        data = FromJson(MarkedJson());
        nlohmann::json doc = {{"PI1", "Unity"}};
        // For nullopt the member is left out of the document altogether, which is a different
        // input from the empty text in the row before.
        if (c.text) doc["InterstitialCooldown"] = *c.text;
        ApplyDocument(doc.dump());
        nlohmann::json expect = FallbackJson();
        expect["PI1"] = 0; // the other members are read as ever
        expect["InterstitialCooldown"] = c.applied;
        EXPECT_EQ(Now(), expect);
    }
    // A number that is not text reads as absent, like every other member's.
    data = FromJson(MarkedJson());
    // The document is still a valid object, so it is applied: the authored marks go and each
    // member takes its fall-back.
    ApplyDocument(R"({"InterstitialCooldown": 60})");
    EXPECT_EQ(Now(), FallbackJson());
}

TEST_F(RemoteConfigTest, ASilentServerDelaysTheStartOnlyByTheTimeout) {
    SilentListener silent;
    // The connection is taken and nothing answers: the start waits the whole total timeout, and not much more.
    timeoutMs = 300;
    // A steady clock, so that a change of the system time during the wait cannot distort the
    // measurement.
    auto start = std::chrono::steady_clock::now();
    Apply("http://127.0.0.1:" + std::to_string(silent.port()) + "/ads.json");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The HTTP library keeps time with its own clock, which may run out a few microseconds before ours.
    EXPECT_GE(seconds, 0.3 - 0.01);
    // The half second on top leaves room for loading the scene and for a busy machine, and is
    // still far below the shipped limit of four seconds.
    EXPECT_LT(seconds, 0.3 + 0.5);
    EXPECT_EQ(Now(), FallbackJson());
}

TEST_F(RemoteConfigTest, TheLaunchOptionShortensTheShippedTimeouts) {
    struct Case {
        const char* option; // empty: not given
        // The option becomes the total limit, also when it is longer than the shipped 4000, and
        // lowers the connect limit when it is below the shipped 2000. So "3000" gives 2000 and
        // 3000, and "9000" gives 2000 and 9000.
        long connectMs, totalMs;
    };
    // The shipped limits first: an unset option leaves them as they are.
    const Case cases[] = {{"", 2000, 4000}, {"300", 300, 300}, {"3000", 2000, 3000}, {"9000", 2000, 9000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Application::SetOption(ServerIntegrationManager::kTimeoutOption, c.option);
        // Made outside a scene, so no fetch takes place; EffectiveOptions works out the limits
        // from the option set just before.
        ServerIntegrationManager m;
        HttpOptions o = m.EffectiveOptions();
        EXPECT_EQ(o.connectTimeoutMs, c.connectMs);
        EXPECT_EQ(o.totalTimeoutMs, c.totalMs);
        EXPECT_EQ(o.maxBodyBytes, 256u * 1024u);
        EXPECT_EQ(o.maxRedirects, 3);
    }
}

TEST_F(RemoteConfigTest, ABadTimeoutOptionIsABadCommandLine) {
    // The empty text means the option was not given; 1 and 600000 are the two ends of the accepted
    // range.
    for (const char* good : {"", "1", "600000"}) {
        SCOPED_TRACE(good);
        Application::SetOption(ServerIntegrationManager::kTimeoutOption, good);
        std::string error;
        EXPECT_TRUE(ServerIntegrationManager::CheckLaunchOptions(error)) << error;
    }
    // 0 and 600001 lie just outside the range. The others are not plain whole numbers in range: a
    // negative, a word, a unit, a leading space and an exponent.
    for (const char* bad : {"0", "-5", "600001", "fast", "300ms", " 300", "1e3"}) {
        SCOPED_TRACE(bad);
        Application::SetOption(ServerIntegrationManager::kTimeoutOption, bad);
        std::string error;
        EXPECT_FALSE(ServerIntegrationManager::CheckLaunchOptions(error));
        // The message has to name the option as it is typed, so that whoever started the game can
        // find the mistake.
        EXPECT_NE(error.find("--remote-config-timeout-ms"), std::string::npos) << error;
        // A value the check refuses never reaches the request either.
        EXPECT_EQ(ServerIntegrationManager().EffectiveOptions().totalTimeoutMs, 4000);
    }
}

TEST_F(RemoteConfigTest, ARedirectLoopStopsAfterThreeRedirects) {
    // The counter belongs to the suite and other tests request "/loop" as well, so it starts from
    // zero here.
    loopHits_ = 0;
    Apply(Url("/loop"));
    EXPECT_EQ(loopHits_.load(), 4) << "the first request and three redirects";
    EXPECT_EQ(Now(), FallbackJson());
}

TEST_F(RemoteConfigTest, WithoutMDataNothingIsWrittenAndTheGameGoesOn) {
    LogCapture log;
    // The last argument leaves MData unset. The document is one that would be applied, so the
    // missing target is the only thing that can stop it.
    Apply(Url("/only-pi1"), nullptr, false);
    EXPECT_EQ(Now(), MarkedJson());
    bool reported = false;
    // Accepts an error line that mentions MData, wherever it comes in the log, without fixing its
    // wording.
    for (auto& l : log.lines()) reported |= l.level == LogLevel::Error && l.text.find("MData") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(RemoteConfigTest, LaunchOptionThenEnvironmentThenSceneSetting) {
    // The same component is asked three times: EffectiveURL looks up its sources on each call, so
    // later settings count at once. The sources are added from weakest to strongest and the
    // earlier ones stay set, so each answer shows which one wins.
    ServerIntegrationManager c;
    c.URL = "http://scene/ads.json";
    EXPECT_EQ(c.EffectiveURL(), "http://scene/ads.json");
    ::setenv("HOUSEMOUSE_REMOTE_CONFIG_URL", "http://env/ads.json", 1);
    EXPECT_EQ(c.EffectiveURL(), "http://env/ads.json");
    Application::SetOption("remote-config-url", "http://option/ads.json");
    EXPECT_EQ(c.EffectiveURL(), "http://option/ads.json");

    // And the option is what is fetched.
    Application::SetOption("remote-config-url", Url("/only-pi1"));
    // The scene's address is a closed port, and fetching it would give PI1 its fall-back, 1. The 0
    // below can come only from the document that the option names.
    Apply("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    EXPECT_EQ(Now()["PI1"], 0);
}
