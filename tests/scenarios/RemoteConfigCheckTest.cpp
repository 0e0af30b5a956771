// `housemouse --check-remote-config FILE|URL`: the operator's reading of a remote ad document, from a file and
// through the game's HTTP client, with its exit code; nothing of the game starts.
#include "ScenarioSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

// Starts the game binary as a child process for each check and judges it by exit code and printed
// lines. A test writes or serves a document, hands its path or address to Run, and gets back a
// Check whose stdout is split into lines. Exit 0 means the whole document was taken, 1 that some
// fields fell back, and 2 that no document could be used.
extern char** environ;

namespace {

struct Check {
    ProcessRun run;
    std::vector<std::string> lines;
    // The line of one field, empty when none.
    std::string Of(const std::string& member) const {
        // The added space stops a name from matching a longer one that starts with it: "PI1 " does
        // not match a line for "PI10".
        for (const auto& l : lines)
            if (l.rfind(member + " ", 0) == 0) return l;
        // Callers take substr(21) of the result, which throws on an empty string, so a missing
        // field fails the test.
        return {};
    }
};

class RemoteConfigCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // folders.
        dir =
            std::filesystem::temp_directory_path() / ("hm-check-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "home");
    }
    void TearDown() override {
        // After a failure the folder stays, with the documents and the last run's output to look
        // at.
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }

    // Runs the check with a home folder of its own, so a game that started would leave its data folder there.
    Check Run(const std::vector<std::string>& args) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            // Both inherited entries are dropped, so the HOME added below is the one in force and
            // no XDG_DATA_HOME leads a data folder elsewhere.
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(entry);
        }
        env.push_back("HOME=" + (dir / "home").string());
        env.push_back("SDL_VIDEODRIVER=dummy-none");
        // A hung check is ended after 60 seconds and timeout then returns 124, a code no test
        // expects; otherwise it passes on the game's own code.
        std::vector<std::string> argv = {"/usr/bin/timeout", "60", GameBinary().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        Check c;
        // The output files land in dir, beside home and not in it, so they do not upset the
        // emptiness check below. A later Run in the same test reuses them, but each Check keeps
        // its own text.
        c.run = RunProcess(argv, dir, env);
        std::istringstream in(c.run.stdoutText);
        for (std::string l; std::getline(in, l);) c.lines.push_back(l);
        EXPECT_TRUE(std::filesystem::is_empty(dir / "home")) << "no game ran";
        // This holds for refused documents too: their messages are expected on stdout.
        EXPECT_EQ(c.run.stderrText, "");
        return c;
    }

    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the game opens the file.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }

    static nlohmann::json Sample() {
        std::ifstream in(std::string(HM_TEST_SOURCE_DIR) + "/assets/remote/ads.json");
        return nlohmann::json::parse(in);
    }

    // The sample with one tier misspelt and one switch a JSON boolean.
    static std::string Faulty() {
        nlohmann::json doc = Sample();
        // Both names are already in the sample, so the field count stays at 69.
        doc["PI2"] = "SuperHihg";
        doc["PlayBtnInt"] = true;
        return doc.dump(2);
    }

    std::filesystem::path dir;
};

} // namespace

TEST_F(RemoteConfigCheckTest, TheSampleDocumentIsTakenWholeAndExitsZero) {
    Check c = Run({"--check-remote-config", std::string(HM_TEST_SOURCE_DIR) + "/assets/remote/ads.json"});
    EXPECT_EQ(c.run.exitCode, 0) << c.run.stdoutText;
    // 69 field lines and the closing summary.
    ASSERT_EQ(c.lines.size(), 70u) << c.run.stdoutText;
    for (std::size_t i = 0; i < 69; ++i) EXPECT_NE(c.lines[i].find(" taken "), std::string::npos) << c.lines[i];
    EXPECT_EQ(c.lines.back(), "69 fields: 69 taken as written, 0 fall back");
    // The name column is 21 wide: "InterstitialCooldown" has 20 letters, plus a space. What
    // follows is the verdict, the value in use and the document's own text.
    EXPECT_EQ(c.Of("PI7").substr(21), "taken     0              \"Unity\"");
    EXPECT_EQ(c.Of("InterstitialCooldown").substr(21), "taken     60 s           \"60\"");
    EXPECT_EQ(c.Of("PauseBtnInt").substr(21), "taken     off            \"false\"");
}

TEST_F(RemoteConfigCheckTest, AMisspeltTierAndAWrongTypeAreNamedAndExitOne) {
    Check c = Run({"--check-remote-config", Write("faulty.json", Faulty())});
    EXPECT_EQ(c.run.exitCode, 1) << c.run.stdoutText;
    EXPECT_EQ(c.Of("PI2").substr(21), "fall-back 2              \"SuperHihg\": unknown tier name");
    EXPECT_EQ(c.Of("PlayBtnInt").substr(21), "fall-back on             true: wrong type: a boolean, not a string");
    // The two edits fail for different reasons, so each cause counts one: 69 - 2 = 67.
    EXPECT_EQ(c.lines.back(), "69 fields: 67 taken as written, 2 fall back (1 wrong type, 1 unknown text)");
}

TEST_F(RemoteConfigCheckTest, ADocumentRefusedWholeSaysWhyAndExitsTwo) {
    struct Case {
        const char* name;
        std::string text;
        std::string first; // the first line
    };
    // The huge text is 300 * 1024 = 307200 bytes before its wrapping, past the limit of 262144.
    const Case cases[] = {
        {"array", "[{\"PI1\":\"Unity\"}]", "refused: the document is not a JSON object but an array"},
        {"truncated", "{\"PI1\":\"Uni", "refused: the document is not JSON: [json.exception.parse_error.101]"},
        {"empty", "", "refused: the document is empty"},
        {"huge", "{\"PI1\":\"" + std::string(300 * 1024, 'x') + "\"}",
         "refused: the fetch failed (too large: the file is over 262144 bytes)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Check c = Run({"--check-remote-config", Write(std::string(k.name) + ".json", k.text)});
        EXPECT_EQ(c.run.exitCode, 2) << c.run.stdoutText;
        ASSERT_EQ(c.lines.size(), 2u) << c.run.stdoutText;
        // Compared as a prefix, since the parser's own words follow the error id in the truncated
        // case.
        EXPECT_EQ(c.lines[0].rfind(k.first, 0), 0u) << c.lines[0];
    }
    // A file that cannot be opened shares exit code 2 but prints a single line, without
    // "refused:".
    Check missing = Run({"--check-remote-config", (dir / "none.json").string()});
    EXPECT_EQ(missing.run.exitCode, 2);
    EXPECT_EQ(missing.run.stdoutText,
              "cannot read '" + (dir / "none.json").string() + "': No such file or directory\n");
}

// An address is fetched with the game's own client: the same lines as for the file, and a failed fetch is
// refused as the game would refuse it.
TEST_F(RemoteConfigCheckTest, AnAddressIsReadLikeTheFileTheServerSends) {
    const std::string faulty = Faulty();
    httplib::Server server;
    server.Get("/ads.json",
               [&](const httplib::Request&, httplib::Response& res) { res.set_content(faulty, "application/json"); });
    // Fetching through this path also shows that the client follows a redirect.
    server.Get("/to-ads", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ads.json"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // The port is bound and checked before the thread starts. From here on the test uses EXPECT
    // alone: an ASSERT would return past the join, and destroying a joinable thread ends the
    // process.
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    Check file = Run({"--check-remote-config", Write("faulty.json", faulty)});
    Check fetched = Run({"--check-remote-config", base + "/to-ads"});
    EXPECT_EQ(fetched.run.exitCode, 1);
    // The whole output must match, so it cannot mention where the document came from.
    EXPECT_EQ(fetched.run.stdoutText, file.run.stdoutText);

    // No handler is set for this path, so the server answers 404. The option is also given in its
    // "=" form here, against two separate words above.
    Check notFound = Run({"--check-remote-config=" + base + "/missing.json"});
    EXPECT_EQ(notFound.run.exitCode, 2);
    EXPECT_EQ(notFound.run.stdoutText, "refused: the fetch failed (HTTP status 404)\n"
                                       "the game applies every fall-back: test mode off, the standard order, every "
                                       "switch on, no cooldown\n");
    // Stopping makes listen_after_bind return; without it the join would wait for good.
    server.stop();
    serving.join();
}

TEST_F(RemoteConfigCheckTest, TheHelpNamesTheCheck) {
    Check help = Run({"--help"});
    EXPECT_EQ(help.run.exitCode, 0);
    EXPECT_NE(help.run.stdoutText.find("--check-remote-config FILE|URL"), std::string::npos) << help.run.stdoutText;
}
