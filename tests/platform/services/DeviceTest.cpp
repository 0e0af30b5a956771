// Opening web addresses: what is refused, what is recorded and traced, and that the opener gets the address
// as one argument with no shell in between.
#include "platform/services/Device.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include "TempDir.h"
#include "TraceRecorder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetDryRun(true);
        Device::ClearOpenedURLs();
        Device::SetOpenerProgram("xdg-open");
    }
    void TearDown() override {
        Device::SetDryRun(true);
        Device::ClearOpenedURLs();
        Device::SetOpenerProgram("xdg-open");
    }
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits for a file another process writes (not game time: an outside process has no frame step).
bool WaitForFile(const fs::path& p, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (fs::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return fs::exists(p);
}
} // namespace

TEST_F(DeviceTest, RefusesAnythingButHttpAddresses) {
    const std::vector<std::string> refused = {
        "",
        "ftp://example.com/",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "market://details?id=x",
        "http://",
        "https://",
        "http:/example.com",
        "httpx://example.com",
        "//example.com",
        " http://example.com",
        "http://example.com/\n--help",
        "https://example.com/\r",
        "http://exa\tmple.com",
        std::string("http://example.com/\0rest", 24),
        "http://example.com/\x7f",
        "-http://example.com",
    };
    TraceRecorder trace;
    LogCapture log;
    for (const auto& url : refused) EXPECT_FALSE(Device::OpenURL(url)) << url;
    EXPECT_TRUE(Device::openedURLs().empty());
    EXPECT_TRUE(trace.Of("url").empty());
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), refused.size());
    for (const auto& l : lines) {
        EXPECT_EQ(l.level, LogLevel::Warning);
        // A log line never carries the raw control characters of a refused address.
        for (char c : l.text) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << l.text;
    }
}

TEST_F(DeviceTest, AcceptsHttpAddressesInAnyCaseAndTracesThem) {
    const std::vector<std::string> accepted = {
        "http://example.com",
        "https://play.example.com/store/apps/details?id=com.example.mouse&hl=en",
        "HTTPS://EXAMPLE.COM/Privacy",
        "HtTp://example.com/a b",
    };
    TraceRecorder trace;
    LogCapture log;
    for (const auto& url : accepted) EXPECT_TRUE(Device::OpenURL(url)) << url;
    EXPECT_EQ(Device::openedURLs(), accepted);
    auto urls = trace.Of("url");
    ASSERT_EQ(urls.size(), accepted.size());
    for (std::size_t i = 0; i < accepted.size(); ++i) EXPECT_EQ(urls[i], (nlohmann::json{{"url", accepted[i]}}));
    EXPECT_TRUE(log.lines().empty());
}

// The fake opener writes its first argument to a file. Shell syntax in the address must arrive untouched and
// run nothing.
TEST_F(DeviceTest, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    TempDir dir;
    const fs::path out = dir / "opened.txt";
    const fs::path script = dir / "fake-opener";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > '" << out.string() << ".tmp' && mv '" << out.string()
          << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    const fs::path marker = dir / "pwned";
    const std::string url = "https://example.com/?q=$(touch " + marker.string() + ")&x=`touch " + marker.string() +
                            "`;touch " + marker.string() + " 'quoted' \"double\"";

    Device::SetDryRun(false);
    Device::SetOpenerProgram(script.string());
    EXPECT_TRUE(Device::OpenURL(url));
    ASSERT_TRUE(WaitForFile(out, std::chrono::seconds(30)));
    EXPECT_EQ(ReadFile(out), url + "|1");
    EXPECT_FALSE(fs::exists(marker));
}

// The application's opener says what failed: the opener that could not start and why, not a refused address.
TEST_F(DeviceTest, AnOpenerThatCannotStartIsLoggedAsSuch) {
    TempDir dir;
    Device::InstallAsUrlOpener();
    Device::SetDryRun(false);
    const std::string opener = (dir / "no-such-opener").string();
    Device::SetOpenerProgram(opener);
    LogCapture log;
    Application::OpenURL("https://example.com/store");
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string text = log.lines()[0].text;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(text.find(opener), std::string::npos) << text;
    EXPECT_NE(text.find("No such file"), std::string::npos) << text;
    EXPECT_NE(text.find("https://example.com/store"), std::string::npos) << text;
    EXPECT_EQ(text.find("http and https"), std::string::npos) << text;
    EXPECT_EQ(text.find("not an http"), std::string::npos) << text;
    Application::SetUrlOpener(nullptr);
}

// The opener gets the standard streams and nothing else the game holds open, close-on-exec or not.
TEST_F(DeviceTest, TheOpenerInheritsNoFileOrSocketOfTheGame) {
    TempDir dir;
    const fs::path out = dir / "fds.txt";
    const fs::path script = dir / "fd-lister";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nfor f in /proc/$$/fd/*; do printf '%s -> %s\\n' \"${f##*/}\" \"$(readlink \"$f\")\"; done > '"
          << out.string() << ".tmp' && mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    const fs::path held = dir / "held-open.txt";
    int file = ::open(held.c_str(), O_WRONLY | O_CREAT, 0644); // no O_CLOEXEC on purpose
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(file, 0);
    ASSERT_GE(sock, 0);
    Device::SetDryRun(false);
    Device::SetOpenerProgram(script.string());
    EXPECT_TRUE(Device::OpenURL("https://example.com/"));
    ASSERT_TRUE(WaitForFile(out, std::chrono::seconds(30)));
    ::close(file);
    ::close(sock);
    const std::string fds = ReadFile(out);
    EXPECT_EQ(fds.find(held.string()), std::string::npos) << fds;
    EXPECT_EQ(fds.find("socket:"), std::string::npos) << fds;
}

TEST_F(DeviceTest, DryRunStartsNothing) {
    TempDir dir;
    const fs::path outDir = dir / "runs";
    fs::create_directories(outDir);
    const fs::path script = dir / "fake-opener";
    {
        // Each run leaves its own file, written whole before it appears.
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s' \"$1\" > '" << dir.path().string() << "/tmp.'$$ && mv '" << dir.path().string()
          << "/tmp.'$$ '" << outDir.string() << "/run.'$$\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    Device::SetOpenerProgram(script.string());
    ASSERT_TRUE(Device::dryRun());
    EXPECT_TRUE(Device::OpenURL("https://example.com/dry"));
    // The same opener does run outside dry run, so only the second address may reach it.
    Device::SetDryRun(false);
    EXPECT_TRUE(Device::OpenURL("https://example.com/second"));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fs::is_empty(outDir) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<std::string> runs;
    for (const auto& e : fs::directory_iterator(outDir)) runs.push_back(ReadFile(e.path()));
    EXPECT_EQ(runs, std::vector<std::string>{"https://example.com/second"});
    EXPECT_EQ(Device::openedURLs(),
              (std::vector<std::string>{"https://example.com/dry", "https://example.com/second"}));
}
