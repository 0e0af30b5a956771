// The whole launch against a remote ad configuration server that never answers or serves hostile documents:
// the first scene goes on to the main menu with either the fall-backs or the authored ad settings.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::filesystem::path Script() {
    return std::filesystem::path(HM_TEST_SOURCE_DIR) / "tests" / "scenarios" / "qa_remote_config.txt";
}

// A TCP port that takes one connection and never answers a byte; it measures how long the game held that
// connection open before giving up on it.
class SilentPort {
public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) return;
        socklen_t len = sizeof a;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) port_ = ntohs(a.sin_port);
        holder_ = std::thread([this] {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            auto accepted = std::chrono::steady_clock::now();
            char buf[512];
            // The request arrives and is left unanswered; the read ends when the game closes its end.
            while (::recv(c, buf, sizeof buf, 0) > 0) {
            }
            held_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - accepted).count();
            ::close(c);
        });
    }
    ~SilentPort() {
        Stop();
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    // Seconds from the game's connection to its close; negative when none was made. Asked once the game has
    // exited, when any connection of its is closed.
    double HeldSeconds() {
        Stop();
        return held_;
    }

private:
    void Stop() {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR); // wakes an accept still waiting
        if (holder_.joinable()) holder_.join();
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<double> held_{-1.0};
    std::thread holder_;
};

struct Launch {
    ScenarioRun run;
    double wallSeconds = 0.0;
};

Launch LaunchWith(const std::string& url) {
    auto start = std::chrono::steady_clock::now();
    Launch l{RunScenario(Script(), {"--remote-config-url", url}), 0.0};
    l.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return l;
}

// The launch went its whole way (the main menu at 10 s, a state, the quit); the ad settings it ran with.
nlohmann::json ExpectMainMenu(const Launch& l) {
    EXPECT_EQ(l.run.exitCode, 0) << l.run.stderrText;
    EXPECT_TRUE(l.run.badLines.empty());
    EXPECT_TRUE(l.run.Of("error").empty()) << l.run.Of("error").front().dump();
    auto states = l.run.Of("state");
    if (states.empty()) {
        ADD_FAILURE() << "no state: " << l.run.stderrText;
        return nlohmann::json::object();
    }
    EXPECT_EQ(states.front()["scene"], "MainMenu");
    EXPECT_NEAR(states.front()["t"].get<double>(), 10.0, 0.05);
    return states.front()["MonetizationData"];
}

int Warnings(const ScenarioRun& run, const std::string& text) {
    int n = 0;
    for (auto& r : run.Of("log"))
        if (r["level"] == "warning" && r["text"] == text) ++n;
    return n;
}

const char* const kNotAnObject = "Remote ad configuration is not a JSON object; the authored ad settings stay";
} // namespace

TEST(scenario, qa_remote_config_silent_server_delays_the_launch_only_by_the_timeout) {
    SilentPort silent;
    ASSERT_GT(silent.port(), 0);
    // The shipped 4 s shortened by the launch option; the wait is that timeout, no less and not much more.
    const double timeout = 0.3;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/ads.json";
    Launch l{RunScenario(Script(), {"--remote-config-url", url, "--remote-config-timeout-ms", "300"}), 0.0};
    const nlohmann::json m = ExpectMainMenu(l);
    // No answer is a failed fetch: the fall-backs, not the authored values.
    EXPECT_EQ(m["isTesting"], false);
    EXPECT_EQ(m["ExitBtnInt"], true);
    EXPECT_EQ(m["PI7"], 0);
    EXPECT_EQ(Warnings(l.run, kNotAnObject), 0);
    // The connection was made as the launch began and held for the timeout: the kernel takes it before our
    // accept wakes, so the held time may fall short of the timeout by that wake-up only.
    EXPECT_GE(silent.HeldSeconds(), timeout - 0.1);
    EXPECT_LT(silent.HeldSeconds(), timeout + 0.5);
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(l.run.dir);
}

TEST(scenario, qa_remote_config_hostile_documents_never_stop_the_launch) {
    struct Case {
        const char* path;
        std::string body;
        bool authoredStay; // not a JSON object: nothing written, one warning
        const char* redirect = nullptr;
    };
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    const std::string deepObject = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i) s += "{\"a\":";
        s += "1";
        s += std::string(1000, '}');
        return s;
    }();
    const Case cases[] = {
        {"/deep-array", deep, true},
        {"/deep-object", deepObject, true},
        {"/truncated", R"({"PI1":"Unity","ExitBtnInt":"fal)", true},
        {"/array", "[\"Unity\"]", true},
        {"/huge", "{\"PI1\":\"" + std::string(10u << 20, 'x') + "\"}", false}, // over the size cap: a failed fetch
        {"/types", R"({"isTesting":true,"ExitBtnInt":false,"PI7":3,"PI1":"Unity"})", false},
        {"/loop", "", false, "/loop"},
    };
    httplib::Server server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string body = c.body;
        const char* redirect = c.redirect;
        server.Get(c.path, [body, redirect](const httplib::Request&, httplib::Response& res) {
            if (redirect) {
                res.set_redirect(redirect);
                return;
            }
            res.set_content(body, "application/json");
        });
    }
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // Bound and listening already: a request made before the loop runs waits in the backlog.
    std::thread serving([&] { server.listen_after_bind(); });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Launch l = LaunchWith("http://127.0.0.1:" + std::to_string(port) + c.path);
        const nlohmann::json m = ExpectMainMenu(l);
        EXPECT_EQ(Warnings(l.run, kNotAnObject), c.authoredStay ? 1 : 0);
        // Authored: test mode on, the exit-panel interstitial off. Fall-backs: the reverse.
        EXPECT_EQ(m["isTesting"], c.authoredStay);
        EXPECT_EQ(m["ExitBtnInt"], !c.authoredStay);
        if (std::string(c.path) == "/types") {
            // Members that are not text read as absent; the one text member counts.
            EXPECT_EQ(m["PI1"], 0);
            EXPECT_EQ(m["PI7"], 0);
        }
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(l.run.dir);
    }
    server.stop();
    serving.join();
}
