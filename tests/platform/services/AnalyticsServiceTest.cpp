// The analytics queue: stored first, traced, posted in batches, kept on failure, resent after a restart.
#include "platform/services/AnalyticsService.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/services/Json.h"

#include "RawListener.h"
#include "TempDir.h"
#include "TestHttpServer.h"
#include "TraceRecorder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {
using namespace std::chrono_literals;
// Only a guard against a hang; every wait below ends on a condition long before.
constexpr auto kGuard = 30s;

// A collector that answers with a settable status (and body and headers) and keeps the events of every
// batch it accepted.
class Collector {
public:
    // The handler locks the mutex for the whole request because the tests read the same vectors
    // while the server may still be answering. The answer is copied first, so a change through
    // SetStatus or SetAnswer applies from the next request on.
    Collector()
        : server_([this](const TestRequest& req) {
              std::lock_guard lock(mutex_);
              TestResponse answer = answer_;
              // Every request is recorded here, refused ones included, while batches_ grows only
              // on a 2xx answer. Comparing the two sizes shows how many posts were turned down.
              posts_.push_back(req);
              if (answer.status >= 200 && answer.status < 300) {
                  // Events count as accepted only when the sender is told so, which lets a test
                  // compare this list directly with what the service reports as delivered.
                  auto batch = Json::Parse(req.body);
                  if (batch && batch->is_array())
                      for (const auto& e : *batch) accepted_.push_back(e);
                  // A body that does not parse is entered as a batch of 0, so there is still one
                  // entry per accepted request.
                  batches_.push_back(batch ? batch->size() : 0);
              }
              return answer;
          }) {}

    std::string url() const { return server_.url("/collect"); }
    void SetStatus(int status) {
        std::lock_guard lock(mutex_);
        // Replaces the whole answer, so a body or a Retry-After header set earlier through
        // SetAnswer is dropped along with the old status.
        answer_ = TestResponse{status, "", {}, true};
    }
    void SetAnswer(TestResponse answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    std::vector<nlohmann::json> accepted() const {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    std::vector<std::size_t> batches() const {
        std::lock_guard lock(mutex_);
        return batches_;
    }
    std::vector<TestRequest> posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }

private:
    mutable std::mutex mutex_;
    TestResponse answer_{200, "", {}, true};
    std::vector<TestRequest> posts_;
    std::vector<nlohmann::json> accepted_;
    std::vector<std::size_t> batches_;
    // Must stay the last member. Members are built in order and destroyed in reverse, so the mutex
    // and the vectors the handler uses exist before the server does and outlive it.
    TestHttpServer server_;
};

// Options for tests that decide for themselves when a retry happens. The total timeout of 20 s is
// below the 30 s guard, so a request that hangs ends as a failed attempt before the wait gives up.
AnalyticsOptions TestOptions() {
    AnalyticsOptions o;
    o.http.connectTimeoutMs = 5000;
    o.http.totalTimeoutMs = 20000;
    // Retries happen only when a test flushes.
    o.initialBackoff = std::chrono::hours(1);
    o.maxBackoff = std::chrono::hours(1);
    return o;
}

// Flattens each event to "status:p1:p2" so that whole lists can be compared at once. An empty part
// leaves its colon, as in "initialize::". A missing key makes at() throw, which fails the test.
std::vector<std::string> Names(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(e.at("status").get<std::string>() + ":" + e.at("p1").get<std::string>() + ":" +
                      e.at("p2").get<std::string>());
    return out;
}

// Builds a condition for WaitFor. n is captured by value because the lambda outlives this call,
// and the comparison is >= so that a count which jumps by a whole batch is not missed.
auto Delivered(std::uint64_t n) {
    return [n](const AnalyticsStats& s) { return s.deliveredEvents >= n; };
}
} // namespace

TEST(AnalyticsService, EventsAreDeliveredInBatchesAndLeaveTheQueue) {
    TempDir dir;
    {
        // Queued with no collector first, so the batch split below does not depend on thread timing.
        AnalyticsService offline;
        // An empty address opens the queue without a collector. The inner scope then closes this
        // service before the next one opens the same directory.
        offline.Open(dir.path(), "");
        // Initialize queues an event of its own, with empty p1 and p2. With the four below that
        // makes five, which a batch size of 2 splits into 2, 2 and 1.
        offline.Initialize();
        offline.AddProgressionEvent("start", "First_Loading");
        offline.AddProgressionEvent("start", "Mode 0", "GameplayStartWithLevel5");
        offline.AddProgressionEvent("complete", "Mode 0", "Level5Completed");
        offline.AddProgressionEvent("fail", "Mode 0", "Level6Failed");
    }
    Collector collector;
    AnalyticsService service;
    AnalyticsOptions o = TestOptions();
    o.batchSize = 2;
    ASSERT_TRUE(service.Open(dir.path(), collector.url(), o));
    // The collector's lists are read only after the service has counted all five as delivered, so
    // they are complete by then.
    ASSERT_TRUE(service.WaitFor(Delivered(5), kGuard));
    EXPECT_EQ(service.pendingCount(), 0);
    EXPECT_EQ(collector.batches(), (std::vector<std::size_t>{2, 2, 1}));

    auto events = collector.accepted();
    EXPECT_EQ(Names(events),
              (std::vector<std::string>{"initialize::", "start:First_Loading:", "start:Mode 0:GameplayStartWithLevel5",
                                        "complete:Mode 0:Level5Completed", "fail:Mode 0:Level6Failed"}));
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        // The seven fields are id, time, status, p1, p2, installation and uid. A field added to
        // the event has to be counted here.
        EXPECT_EQ(e.size(), 7u) << e;
        ASSERT_TRUE(e.at("id").is_number_integer()) << e;
        if (i > 0) {
            // Ids rise strictly across batch borders too, so a collector can restore the order in
            // which events were queued.
            EXPECT_GT(e["id"].get<long>(), events[i - 1]["id"].get<long>());
        }
        std::string time = e.at("time").get<std::string>();
        EXPECT_EQ(time.size(), 24u) << time; // 2024-05-01T12:00:00.250Z
        EXPECT_EQ(time.back(), 'Z') << time;
    }
    for (const auto& post : collector.posts()) {
        EXPECT_EQ(post.method, "POST");
        EXPECT_EQ(post.path, "/collect");
        EXPECT_EQ(post.headers.at("content-type"), "application/json");
    }

    // A restart finds nothing left to send.
    service.Shutdown();
    AnalyticsService again;
    // Opened without a collector so that nothing can be sent meanwhile: the count is exactly what
    // the first service left in the stored queue.
    again.Open(dir.path(), "");
    EXPECT_EQ(again.pendingCount(), 0);
}

TEST(AnalyticsService, EventsAddedWhileSendingAllArrive) {
    TempDir dir;
    Collector collector;
    AnalyticsService service;
    ASSERT_TRUE(service.Open(dir.path(), collector.url(), TestOptions()));
    // The sender is already running, so how these twenty events fall into batches depends on
    // timing. The test therefore checks only their order and number, not the batches.
    for (int i = 0; i < 20; ++i)
        service.AddProgressionEvent("start", "Mode 0", "GameplayStartWithLevel" + std::to_string(i));
    ASSERT_TRUE(service.WaitFor(Delivered(20), kGuard));
    auto events = collector.accepted();
    ASSERT_EQ(events.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(events[i]["p2"], "GameplayStartWithLevel" + std::to_string(i));
    EXPECT_EQ(service.pendingCount(), 0);
}

TEST(AnalyticsService, FailedAnswerKeepsTheEventsUntilALaterDelivery) {
    LogCapture log;
    TempDir dir;
    Collector collector;
    // Set before the service opens, so that the very first attempt fails.
    collector.SetStatus(500);
    AnalyticsService service;
    ASSERT_TRUE(service.Open(dir.path(), collector.url(), TestOptions()));
    service.AddProgressionEvent("start", "Main_Menu");
    service.AddProgressionEvent("start", "Level_Selection");
    service.AddProgressionEvent("fail", "Mode 0", "Level2Failed");
    ASSERT_TRUE(service.WaitFor([](const AnalyticsStats& s) { return s.failedAttempts >= 1; }, kGuard));
    // All three stay pending no matter how many of them the failed request carried, because events
    // leave the queue only after a 2xx answer.
    EXPECT_EQ(service.pendingCount(), 3);
    EXPECT_EQ(service.stats().lastStatus, 500);
    EXPECT_EQ(service.stats().deliveredEvents, 0u);

    // Another failure on a forced retry still loses nothing.
    service.Flush();
    // The backoff is an hour, so a second failure within the guard can come only from the Flush
    // above.
    ASSERT_TRUE(service.WaitFor([](const AnalyticsStats& s) { return s.failedAttempts >= 2; }, kGuard));
    EXPECT_EQ(service.pendingCount(), 3);
    MainThreadDispatcher::Drain(); // the sender's lines reach the log through the main thread
    // Two failed attempts belong to one outage and must give one warning; otherwise a collector
    // that stays down would fill the log with a line per retry.
    int outageLines = 0;
    for (auto& l : log.lines())
        if (l.level == LogLevel::Warning && l.text.find("collector did not take") != std::string::npos) ++outageLines;
    EXPECT_EQ(outageLines, 1);

    // The status has to change before the Flush. In the other order the forced retry could still
    // meet the 500, and the next one would be an hour away.
    collector.SetStatus(200);
    service.Flush();
    ASSERT_TRUE(service.WaitFor(Delivered(3), kGuard));
    EXPECT_EQ(service.pendingCount(), 0);
    // Each event appears once and in its first order: the two refused requests left no copies,
    // since the collector stores nothing when it answers 500.
    EXPECT_EQ(Names(collector.accepted()),
              (std::vector<std::string>{"start:Main_Menu:", "start:Level_Selection:", "fail:Mode 0:Level2Failed"}));
}

// A collector that moved answers the POST with a redirect; its new address takes only POSTs of batches, and
// a page that answers a GET with 200 must not count as the batch delivered.
TEST(AnalyticsService, ARedirectedBatchIsDeliveredOnlyByAPostToTheNewAddress) {
    // HTTP clients commonly turn a POST into a GET on 301, 302 and 303, while 307 and 308 require
    // the method to be kept. The service must post the batch again in all five cases.
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        std::mutex mutex;
        std::vector<nlohmann::json> accepted;
        TestHttpServer server([&](const TestRequest& req) {
            // The Location is only a path, so it has to be resolved against the address of the
            // request that was redirected.
            if (req.path == "/old") return TestResponse{status, "", {{"Location", "/new"}}, true};
            if (req.path == "/new" && req.method == "POST") {
                auto batch = Json::Parse(req.body);
                std::lock_guard lock(mutex);
                if (batch && batch->is_array())
                    for (const auto& e : *batch) accepted.push_back(e);
                return TestResponse{200, "", {}, true};
            }
            // This catches a client that follows with a GET: it would see a 200, but nothing would
            // have been added to accepted, and the comparison of names below would fail.
            return TestResponse{200, "<html>moved</html>", {}, true};
        });
        TempDir dir;
        {
            AnalyticsService offline;
            offline.Open(dir.path(), "");
            // Both events are queued before any collector is known, so they are already waiting
            // when the sender starts.
            offline.AddProgressionEvent("start", "Main_Menu");
            offline.AddProgressionEvent("complete", "Mode 0", "Level1Completed");
        }
        AnalyticsService service;
        ASSERT_TRUE(service.Open(dir.path(), server.url("/old"), TestOptions()));
        ASSERT_TRUE(service.WaitFor(Delivered(2), kGuard));
        EXPECT_EQ(service.pendingCount(), 0);
        std::lock_guard lock(mutex);
        EXPECT_EQ(Names(accepted), (std::vector<std::string>{"start:Main_Menu:", "complete:Mode 0:Level1Completed"}));
        // Covers the requests to both paths, so not even an extra GET beside the right POST is
        // allowed.
        for (const auto& req : server.requests()) EXPECT_EQ(req.method, "POST") << req.path;
    }
}

TEST(AnalyticsService, UnreachableCollectorKeepsTheEventsAcrossARestart) {
    TempDir dir;
    RawListener closed(RawListener::Mode::Closed);
    {
        AnalyticsService service;
        service.Open(dir.path(), closed.url("/collect"), TestOptions());
        service.AddProgressionEvent("start", "Character_Selection");
        ASSERT_TRUE(service.WaitFor([](const AnalyticsStats& s) { return s.failedAttempts >= 1; }, kGuard));
        // There is no HTTP answer to take a status from here, so the reason for the failure has to
        // be found in lastError.
        EXPECT_NE(service.stats().lastError, "");
    }
    Collector collector;
    AnalyticsService service;
    service.Open(dir.path(), collector.url(), TestOptions());
    // The second service has queued nothing itself, so the one event delivered must have come from
    // the file the first one left.
    ASSERT_TRUE(service.WaitFor(Delivered(1), kGuard));
    EXPECT_EQ(Names(collector.accepted()), std::vector<std::string>{"start:Character_Selection:"});
}

TEST(AnalyticsService, WithoutACollectorEverythingStaysQueued) {
    // Three ways to have no usable collector: none given, a scheme other than http or https, and
    // text that is no address at all.
    for (const std::string url : {"", "ftp://collector.example/", "not a url"}) {
        SCOPED_TRACE(url);
        TempDir d;
        LogCapture log;
        {
            AnalyticsService service;
            // Open still succeeds, because its result speaks for the queue and not for the
            // address; sending() tells whether there is a collector to send to.
            EXPECT_TRUE(service.Open(d.path(), url, TestOptions()));
            EXPECT_FALSE(service.sending());
            service.Initialize();
            service.AddProgressionEvent("start", "First_Loading");
            service.Flush();
            // One event from Initialize and one from the call after it. The Flush does not count
            // as an attempt, since there is nowhere to send.
            EXPECT_EQ(service.pendingCount(), 2);
            EXPECT_EQ(service.stats().attempts, 0u);
        }
        // An empty address is a valid way to run without a collector and gives no line; an address
        // that cannot be used is reported once, despite the Flush.
        EXPECT_EQ(log.Count("Analytics: the collector address is not http(s); events stay queued"),
                  url.empty() ? 0 : 1);
        AnalyticsService reopened;
        reopened.Open(d.path(), "");
        EXPECT_EQ(reopened.pendingCount(), 2);
    }
}

// The child queues events and is killed while its sender fails; the next start sends them.
TEST(AnalyticsService, KilledProcessLeavesItsEventsForTheNextStart) {
    TempDir dir;
    // Created before the fork, so the child inherits the address as a plain string and its sender
    // has a target that fails.
    RawListener closed(RawListener::Mode::Closed);
    const std::string deadUrl = closed.url("/collect");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must never return into the test runner, or the remaining tests would run twice. It
    // therefore leaves only through the signal or _exit, which also skips the destructors.
    if (child == 0) {
        AnalyticsService service;
        service.Open(dir.path(), deadUrl, TestOptions());
        service.Initialize();
        bool ok = service.AddProgressionEvent("start", "Mode 0", "GameplayStartWithLevel1") &&
                  service.AddProgressionEvent("complete", "Mode 0", "Level1Completed");
        // The exit codes tell the cases apart: 3 means an event was refused, 4 that the process
        // outlived its own kill. The parent prints the code when no signal ended the child.
        if (!ok) _exit(3);
        // SIGKILL cannot be caught, so no destructor or Shutdown gets to save anything. The events
        // survive only if each call had stored its event before it returned.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

    Collector collector;
    AnalyticsService service;
    service.Open(dir.path(), collector.url(), TestOptions());
    // Three events: the one from Initialize and the two progression events, all written by the
    // child.
    ASSERT_TRUE(service.WaitFor(Delivered(3), kGuard));
    EXPECT_EQ(Names(collector.accepted()),
              (std::vector<std::string>{"initialize::", "start:Mode 0:GameplayStartWithLevel1",
                                        "complete:Mode 0:Level1Completed"}));
    EXPECT_EQ(service.pendingCount(), 0);
}

// A collector that accepts the connection and never answers must not hold Shutdown for its long timeout.
TEST(AnalyticsService, ShutdownStopsPromptlyOnADeadCollector) {
    TempDir dir;
    RawListener silent(RawListener::Mode::Silent);
    AnalyticsOptions o = TestOptions();
    // An hour for the request and ten minutes for the shutdown wait are both far above the 30 s
    // guard. Finishing below the guard therefore shows that Shutdown cancels the request instead
    // of waiting for either limit.
    o.http.totalTimeoutMs = 3600 * 1000;
    o.shutdownWait = std::chrono::minutes(10);
    LogCapture log;
    {
        AnalyticsService service;
        service.Open(dir.path(), silent.url("/collect"), o);
        service.AddProgressionEvent("start", "Main_Menu");
        // Makes sure that Shutdown meets a request in progress; called earlier, it might find the
        // sender idle and prove nothing.
        ASSERT_TRUE(silent.WaitForConnection(kGuard));
        auto started = std::chrono::steady_clock::now();
        service.Shutdown();
        EXPECT_LT(std::chrono::steady_clock::now() - started, kGuard);
        EXPECT_FALSE(service.isOpen());
    }
    // Tells a sender that really stopped from one that was merely abandoned after the wait.
    EXPECT_EQ(log.Count("Analytics: the sender did not stop in time; it is left to finish on its own"), 0);
    AnalyticsService reopened;
    reopened.Open(dir.path(), "");
    // A cancelled request is no delivery, so the event is still in the queue for the next start.
    EXPECT_EQ(reopened.pendingCount(), 1);
}

// A client that ignores cancelling cannot hold Shutdown past its bounded wait.
TEST(AnalyticsService, ShutdownWaitIsBoundedEvenIfTheClientHangs) {
    // A client whose Send blocks until the test calls Release and ignores its options, so nothing
    // the service does can end the request. The two flags share one mutex and one condition
    // variable.
    class StuckClient : public HttpClient {
    public:
        HttpResponse Send(const HttpRequest&, const HttpOptions&) override {
            std::unique_lock lock(mutex);
            entered = true;
            cv.notify_all();
            // The flag is tested under the lock, so a Release that comes before this wait is not
            // lost and a spurious wakeup does not end it.
            cv.wait(lock, [&] { return released; });
            return {};
        }
        void WaitEntered() {
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return entered; });
        }
        void Release() {
            std::lock_guard lock(mutex);
            released = true;
            cv.notify_all();
        }
        std::mutex mutex;
        std::condition_variable cv;
        bool entered = false;
        bool released = false;
    };
    TempDir dir;
    // Shared ownership is needed: the sender may still be inside Send after the service is gone,
    // and the test keeps its own pointer to release it.
    auto stuck = std::make_shared<StuckClient>();
    AnalyticsOptions o = TestOptions();
    o.client = stuck;
    o.shutdownWait = std::chrono::milliseconds(50);
    LogCapture log;
    {
        AnalyticsService service;
        // The address only has to pass as http. The requests go to the stuck client, so nothing is
        // connected to.
        service.Open(dir.path(), "http://127.0.0.1:9/collect", o);
        service.AddProgressionEvent("start", "Main_Menu");
        // Waits until the sender is inside Send, so that Shutdown has to run out its 50 ms.
        stuck->WaitEntered();
        service.Shutdown();
    }
    EXPECT_EQ(log.Count("Analytics: the sender did not stop in time; it is left to finish on its own"), 1);
    // The abandoned sender finishes safely on its own state once its request returns.
    stuck->Release();
}

TEST(AnalyticsService, EveryStoredEventIsTraced) {
    TempDir dir;
    TraceRecorder trace;
    AnalyticsService service;
    // No collector is given: tracing goes with storing an event and does not wait for it to be
    // delivered.
    service.Open(dir.path(), "");
    service.Initialize();
    service.AddProgressionEvent("start", "Mode 0", "GameplayStartWithLevel1");
    service.AddProgressionEvent("bogus", "Mode 0");
    auto records = trace.Of("analytics");
    // Three calls but two records, because "bogus" is not a known status and an event that is
    // refused leaves no trace.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (nlohmann::json{{"status", "initialize"}, {"p1", ""}, {"p2", ""}}));
    EXPECT_EQ(records[1], (nlohmann::json{{"status", "start"}, {"p1", "Mode 0"}, {"p2", "GameplayStartWithLevel1"}}));
}

TEST(AnalyticsService, MalformedEventsAreRefusedWithAWarning) {
    TempDir dir;
    AnalyticsService service;
    service.Open(dir.path(), "");
    struct Case {
        std::string status, p1;
    };
    // In order: an unknown word, an empty status, the wrong case, the status reserved for
    // Initialize, and a valid status with an empty p1.
    const std::vector<Case> refused = {
        {"begin", "Main_Menu"}, {"", "Main_Menu"}, {"START", "Main_Menu"}, {"initialize", "Main_Menu"}, {"start", ""}};
    LogCapture log;
    for (const auto& c : refused) EXPECT_FALSE(service.AddProgressionEvent(c.status, c.p1)) << c.status;
    // One warning per refused call, so no bad event goes unnoticed and none is reported twice.
    EXPECT_EQ(log.lines().size(), refused.size());
    for (const auto& l : log.lines()) EXPECT_EQ(l.level, LogLevel::Warning);
    EXPECT_EQ(service.pendingCount(), 0);
    // The same service takes the three valid statuses afterwards, so a refusal leaves nothing
    // behind that blocks later events.
    for (const char* s : {"start", "complete", "fail"}) EXPECT_TRUE(service.AddProgressionEvent(s, "Mode 0"));
    EXPECT_EQ(service.pendingCount(), 3);
}

TEST(AnalyticsService, UnopenedServiceKeepsEventsInMemoryWithAWarning) {
    LogCapture log;
    AnalyticsService service;
    // The call reports success even though Open was never called: the event is held, only not on
    // disk.
    EXPECT_TRUE(service.AddProgressionEvent("start", "First_Loading"));
    EXPECT_TRUE(service.AddProgressionEvent("start", "Main_Menu"));
    EXPECT_EQ(service.pendingCount(), 2);
    // Two events but one warning, so a game that never opens the service does not log a line for
    // each event.
    EXPECT_EQ(log.lines().size(), 1u);
}

// Only the status tells whether a batch arrived: a 2xx answer is delivery however large or slow its body, and
// the body is not waited for. Each event arrives once, with no copy sent after it.
TEST(AnalyticsService, A2xxAnswerIsDeliveryWhateverItsBody) {
    struct Case {
        const char* name;
        TestResponse answer;
    };
    const std::string big(2 * 1024 * 1024, 'x');
    // The cases vary the size of the body, whether the connection stays open after it, its speed
    // and the exact 2xx status. 600 characters at 100 ms each take 60 seconds.
    const Case cases[] = {
        {"a 2 MiB body", TestResponse{200, big, {}, true}},
        {"a 2 MiB body up to the close", TestResponse{200, big, {}, false}},
        {"a body that trickles for a minute", TestResponse{200, std::string(600, 'y'), {}, true, 100ms}},
        {"a 202 with a body", TestResponse{202, big, {}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Collector collector;
        collector.SetAnswer(c.answer);
        AnalyticsOptions options = TestOptions();
        // A failure would be retried at once, and a wait for the whole body would run into this.
        options.initialBackoff = options.maxBackoff = 1ms;
        // Far below the minute the trickling body takes, so a client that read to the end would
        // time out, count a failure and send the batch again.
        options.http.totalTimeoutMs = 3000;
        AnalyticsService service;
        ASSERT_TRUE(service.Open(dir.path(), collector.url(), options));
        service.AddProgressionEvent("start", "Main_Menu");
        service.AddProgressionEvent("fail", "Mode 0", "Level2Failed");
        EXPECT_TRUE(service.WaitFor(Delivered(2), 10s));
        // Stops the sender before anything is counted, so that a late second post cannot slip in
        // between the checks.
        service.Shutdown();
        EXPECT_EQ(service.stats().failedAttempts, 0u) << service.stats().lastError;
        EXPECT_EQ(collector.accepted().size(), 2u) << "each event arrives once, with no copy";
        // Every request was answered with a 2xx status, so each post must have its entry among the
        // accepted batches.
        EXPECT_EQ(collector.posts().size(), collector.batches().size());
        EXPECT_EQ(service.pendingCount(), 0);
    }
}

// A collector that is busy says when to come back (429 or 503 with Retry-After, in seconds or as a date): the
// queue waits that long, held to a second at least and ten minutes at most, instead of its backoff.
TEST(AnalyticsService, ABusyCollectorIsWaitedForAsItAsks) {
    // Builds the date form of Retry-After for a moment the given number of seconds from now; a
    // negative number gives a date in the past. HTTP dates are in GMT, hence gmtime_r and not
    // local time. The text is 29 characters long, well within the buffer.
    auto inSeconds = [](int seconds) {
        std::time_t when = std::time(nullptr) + seconds;
        std::tm tm{};
        gmtime_r(&when, &tm);
        char buf[64];
        std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
        return std::string(buf);
    };
    struct Case {
        int status;
        std::string retryAfter; // empty: no header
        long minSeconds, maxSeconds;
    };
    // 3600 seconds. A case that expects this value is one where the header must be ignored.
    const long backoff = std::chrono::duration_cast<std::chrono::seconds>(TestOptions().initialBackoff).count();
    // 86400 is cut to 600 and 0 is raised to 1, as is a date already past. The number too large
    // for any integer type also ends at 600, so overflow counts as a long wait and not as
    // unreadable text. "soon" and a 500 with a header fall back to the backoff. The date case has
    // a range because dates hold whole seconds and the table is built before the first case runs.
    const std::vector<Case> cases = {
        {429, "7", 7, 7},
        {503, "120", 120, 120},
        {503, "86400", 600, 600},
        {429, "0", 1, 1},
        {503, inSeconds(30), 28, 31},
        {429, inSeconds(-30), 1, 1},
        {500, "7", backoff, backoff},
        {429, "", backoff, backoff},
        {503, "soon", backoff, backoff},
        {429, "99999999999999999999999", 600, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " Retry-After: " + c.retryAfter);
        TempDir dir;
        Collector collector;
        TestResponse answer{c.status, "busy", {}, true};
        // An empty text leaves the header out altogether instead of sending one with no value.
        if (!c.retryAfter.empty()) answer.headers.push_back({"Retry-After", c.retryAfter});
        collector.SetAnswer(answer);
        AnalyticsService service;
        ASSERT_TRUE(service.Open(dir.path(), collector.url(), TestOptions()));
        service.AddProgressionEvent("start", "Main_Menu");
        ASSERT_TRUE(service.WaitFor([](const AnalyticsStats& s) { return s.failedAttempts >= 1; }, kGuard));
        // The cast cuts off fractions of a second, so the limits in the table are whole seconds.
        const long waited = std::chrono::duration_cast<std::chrono::seconds>(service.stats().lastWait).count();
        EXPECT_GE(waited, c.minSeconds);
        EXPECT_LE(waited, c.maxSeconds);
    }
}

// And the wait is the one asked for, not the backoff's hour: the batch goes again a second later.
TEST(AnalyticsService, TheBatchGoesAgainWhenTheCollectorAsked) {
    TempDir dir;
    Collector collector;
    collector.SetAnswer(TestResponse{429, "", {{"Retry-After", "1"}}, true});
    AnalyticsService service;
    ASSERT_TRUE(service.Open(dir.path(), collector.url(), TestOptions()));
    service.AddProgressionEvent("start", "Main_Menu");
    ASSERT_TRUE(service.WaitFor([](const AnalyticsStats& s) { return s.failedAttempts >= 1; }, kGuard));
    // Changed during the one second the service waits, so the retry finds a collector that
    // accepts.
    collector.SetStatus(200);
    // No Flush is called. Five seconds leaves room for the one second asked for, yet is far too
    // short for the hour of backoff.
    EXPECT_TRUE(service.WaitFor(Delivered(1), 5s));
    // Exactly the refused post and the successful one; more would mean the service had not waited.
    EXPECT_EQ(collector.posts().size(), 2u);
}

TEST(AnalyticsService, BackoffDoublesAndIsCapped) {
    using ms = std::chrono::milliseconds;
    struct Case {
        int failures;
        long expected;
    };
    // The delay is 500 ms doubled for each failure after the first: 7 failures give 500 * 64 =
    // 32000, and 8 would give 64000, which is cut to 60000. No failures means no delay. The counts
    // of 64 and 100000 are there because plain shifting or multiplying would overflow long before
    // them.
    const std::vector<Case> cases = {{0, 0},     {1, 500},   {2, 1000},  {3, 2000},   {4, 4000},
                                     {7, 32000}, {8, 60000}, {9, 60000}, {64, 60000}, {100000, 60000}};
    for (const auto& c : cases)
        EXPECT_EQ(AnalyticsService::BackoffDelay(c.failures, ms(500), ms(60000)).count(), c.expected) << c.failures;
    // The cap also holds when no doubling hits it exactly: 700 * 4 = 2800 becomes 1000.
    EXPECT_EQ(AnalyticsService::BackoffDelay(3, ms(700), ms(1000)).count(), 1000);
}

// A collector removes the copies of an event that arrive twice by its uid: the installation's random id, made
// once with the queue and kept in it, joined to the queue's own event number, which is never used twice.
TEST(AnalyticsService, EveryEventCarriesAnIdThatNoOtherInstallationUses) {
    // Two directories stand for two installations, since the id lives with the queue file.
    TempDir a, b;
    std::string first;
    {
        AnalyticsService service;
        service.Open(a.path(), "");
        first = service.installationId();
        service.AddProgressionEvent("start", "First_Loading");
        service.AddProgressionEvent("start", "Main_Menu");
    }
    {
        AnalyticsService restarted;
        restarted.Open(a.path(), "");
        EXPECT_EQ(restarted.installationId(), first) << "the id is kept across a restart";
        restarted.AddProgressionEvent("start", "Mode 0", "GameplayStartWithLevel1");
    }
    {
        AnalyticsService other;
        other.Open(b.path(), "");
        EXPECT_NE(other.installationId(), first);
        other.AddProgressionEvent("start", "First_Loading");
        other.AddProgressionEvent("start", "Main_Menu");
    }
    // The fixed 4 marks a version 4 UUID, and 8, 9, a or b is the variant digit. Only lower case
    // is accepted, because the uid is compared as text.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> uids, installations;
    std::size_t events = 0;
    // Directory a holds three events, two from the first run and one from the restart; directory b
    // holds two.
    for (const auto& [dir, queued] : {std::pair{a.path(), 3u}, std::pair{b.path(), 2u}}) {
        SCOPED_TRACE(::testing::Message() << queued << " queued");
        Collector collector;
        AnalyticsService service;
        service.Open(dir, collector.url(), TestOptions());
        ASSERT_TRUE(service.WaitFor(Delivered(queued), kGuard));
        for (const auto& e : collector.accepted()) {
            SCOPED_TRACE(e.dump());
            const std::string installation = e.at("installation").get<std::string>();
            EXPECT_TRUE(std::regex_match(installation, uuid));
            EXPECT_EQ(installation, service.installationId());
            // The uid is the installation id, a hyphen and the event number. The number alone
            // would not do, since each queue counts for itself.
            EXPECT_EQ(e.at("uid"), installation + "-" + std::to_string(e.at("id").get<long>()));
            uids.insert(e.at("uid").get<std::string>());
            installations.insert(installation);
            ++events;
        }
    }
    EXPECT_EQ(events, 5u);
    // The set drops duplicates, so equal sizes mean that all five uids differ.
    EXPECT_EQ(uids.size(), events) << "two events share an id";
    EXPECT_EQ(installations.size(), 2u);

    // A queue made anew (the old one moved aside as damaged) numbers from 1 again, under a new id.
    fs::rename(a / "analytics.sqlite3", a / "analytics.sqlite3.old");
    AnalyticsService fresh;
    fresh.Open(a.path(), "");
    EXPECT_TRUE(std::regex_match(fresh.installationId(), uuid));
    // The new queue numbers its events from the start again, so keeping the old id would produce
    // uids that were already used.
    EXPECT_NE(fresh.installationId(), first);
}

TEST(AnalyticsService, NewInstallationIdsAreRandomVersion4Uuids) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string id = AnalyticsService::NewInstallationId();
        // This has to be an assert: the checks below index into the string, and 36 is 32 digits
        // plus 4 hyphens.
        ASSERT_EQ(id.size(), 36u) << id;
        // Index 14 is the first digit of the third group, after 8 + 1 + 4 + 1 characters; index 19
        // is the first digit of the fourth.
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

// Without a collector the queue would grow for ever: past the cap the oldest go, counted in one warning.
TEST(AnalyticsService, TheQueueKeepsTheNewestEventsUpToItsCap) {
    TempDir dir;
    LogCapture log;
    {
        AnalyticsService service;
        AnalyticsOptions o = TestOptions();
        // Eight events against a cap of five drop Level1 to Level3 and keep Level4 to Level8. Each
        // call still returns true, because it is the oldest event that goes and not the new one.
        o.maxEvents = 5;
        service.Open(dir.path(), "", o);
        for (int i = 1; i <= 8; ++i)
            EXPECT_TRUE(service.AddProgressionEvent("start", "Mode 0", "Level" + std::to_string(i)));
        EXPECT_EQ(service.pendingCount(), 5);
        EXPECT_EQ(service.stats().droppedEvents, 3u);
        EXPECT_EQ(log.lines().size(), 0u) << "the drops are counted, not logged one by one";
    }
    // The warning appears only once the service has gone out of scope, so the count it gives
    // covers the whole run.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("3 events were dropped"), std::string::npos) << log.lines()[0].text;

    Collector collector;
    AnalyticsService service;
    service.Open(dir.path(), collector.url(), TestOptions());
    ASSERT_TRUE(service.WaitFor(Delivered(5), kGuard));
    EXPECT_EQ(Names(collector.accepted()),
              (std::vector<std::string>{"start:Mode 0:Level4", "start:Mode 0:Level5", "start:Mode 0:Level6",
                                        "start:Mode 0:Level7", "start:Mode 0:Level8"}));
}

// A queue left by runs with no collector: events past the age limit and beyond the cap are dropped when it is
// opened, oldest first, with one warning that counts them.
TEST(AnalyticsService, OldAndSurplusEventsAreDroppedWhenTheQueueOpens) {
    TempDir dir;
    {
        AnalyticsService service;
        // Opened once and closed so that the service creates the file and its table; the rows
        // below are then inserted straight into it.
        service.Open(dir.path(), "");
    }
    // The limits come from the default options, which are also the ones the Open without options
    // further down works with.
    const AnalyticsOptions defaults;
    const std::int64_t extra = 4, old = 3;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "analytics.sqlite3").c_str(), &db), SQLITE_OK);
        // A single transaction for all rows; otherwise SQLite would commit each insert by itself,
        // which is slow for this many.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO events(time, status, p1, p2) VALUES(?1, 'start', 'Mode 0', ?2)", -1, &st,
                           nullptr);
        // Rows 0 to 2 carry a date past the age limit, and the following maxEvents + 4 a date that
        // never grows old. The id is left to SQLite, so the numbers follow the order of insertion
        // and the oldest rows have the lowest.
        for (std::int64_t i = 0; i < defaults.maxEvents + extra + old; ++i) {
            // The first ones are from two months ago; the rest are recent.
            std::string time = i < old ? "2020-01-01T00:00:00.000Z" : "2999-01-01T00:00:00.000Z";
            std::string name = "Level" + std::to_string(i);
            // SQLITE_TRANSIENT makes SQLite copy the text, since both strings are gone at the end
            // of each pass.
            sqlite3_bind_text(st, 1, time.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            // A statement that has run to its end must be reset before new values can be bound to
            // it.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    LogCapture log;
    AnalyticsService service;
    service.Open(dir.path(), "");
    EXPECT_EQ(service.pendingCount(), defaults.maxEvents);
    // Three by age and four by the cap, seven in all. The three old ones must not be counted again
    // as surplus.
    EXPECT_EQ(service.stats().droppedEvents, static_cast<std::uint64_t>(extra + old));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find(std::to_string(extra + old) + " queued events were dropped"), std::string::npos)
        << log.lines()[0].text;
    // The survivors are the newest: the first one kept comes right after the ones dropped.
    sqlite3* db = nullptr;
    sqlite3_open((dir / "analytics.sqlite3").c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT p2 FROM events ORDER BY id LIMIT 1", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Expected is Level7: 0 to 2 went by age and 3 to 6 by the cap.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
              "Level" + std::to_string(old + extra));
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Opening a named pipe would wait for a writer for ever: it counts as damage like any file that is not ours.
TEST(AnalyticsService, ANamedPipeInPlaceOfTheQueueIsMovedAside) {
    TempDir dir;
    // Takes the queue's file name before the service ever opens, so Open has to look at the kind
    // of file first.
    ASSERT_EQ(mkfifo((dir / "analytics.sqlite3").c_str(), 0644), 0);
    LogCapture log;
    AnalyticsService service;
    // Open still succeeds, because a fresh queue takes the place of what was moved aside.
    EXPECT_TRUE(service.Open(dir.path(), ""));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("damaged"), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(service.AddProgressionEvent("start", "Main_Menu"));
    EXPECT_EQ(service.pendingCount(), 1);
    // The name now belongs to an ordinary file, so the event just counted did not go into the
    // pipe.
    EXPECT_TRUE(fs::is_regular_file(dir / "analytics.sqlite3"));
}
