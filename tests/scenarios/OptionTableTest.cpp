// The option table as the binary shows it: --version, -h and --help printed from the table, the man page the
// build writes from it, a refused command line, and --log-level's filter on standard error.
#include "HelpText.h"
#include "ScenarioSupport.h"

#include "platform/app/OptionTable.h"
#include "platform/core/BuildInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

namespace {
// Runs the game binary as a child process and compares its exit code, output and files with the
// OptionTable and BuildInfo the test calls directly. Each test takes a fresh directory from
// RunDir, whose name carries the tag and the process id so that parallel runs stay apart, and
// starts the game in it through Game. The help and man page tests both read --help with ParseHelp,
// so a change to that layout affects both. Directories go at the end of a test; a failed ASSERT
// returns earlier and leaves its directory behind.
std::filesystem::path RunDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() / ("hm-option-table-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

ProcessRun Game(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    std::vector<std::string> argv = {GameBinary().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, dir);
}

// Reads bytes unchanged, so two pages can be compared exactly. A file that cannot be opened gives
// an empty string, not a failure, so callers check that it exists or look for content.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts matches that do not overlap: "aa" is found twice in "aaaa". The search moves on by the
// length of what, which therefore must not be empty.
int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}
} // namespace

TEST(OptionTableTest, VersionPrintsTheProjectVersionAndTheCommit) {
    const auto dir = RunDir("version");
    ProcessRun run = Game({"--version"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    const std::string commit = BuildInfo::Commit();
    // The commit is optional: version 1.2 with commit abc gives "housemouse 1.2 (abc)", and an
    // empty commit drops the brackets and the space before them.
    EXPECT_EQ(run.stdoutText,
              "housemouse " + std::string(BuildInfo::Version()) + (commit.empty() ? "" : " (" + commit + ")") + "\n");
    // The comparison above would also hold with an empty version on both sides.
    EXPECT_NE(std::string(BuildInfo::Version()), "");
    EXPECT_EQ(run.stderrText, "");
    std::filesystem::remove_all(dir);
}

TEST(OptionTableTest, HelpListsEachOptionOnceGroupedWithItsDescriptionAndEnvironment) {
    const auto dir = RunDir("help");
    ProcessRun help = Game({"--help"}, dir), h = Game({"-h"}, dir);
    ASSERT_EQ(help.exitCode, 0) << help.stderrText;
    EXPECT_EQ(h.exitCode, 0) << h.stderrText;
    EXPECT_EQ(h.stdoutText, help.stdoutText);

    std::vector<std::string> stray;
    const auto lines = ParseHelp(help.stdoutText, stray);
    // The message is built only when the check fails, so front() is not reached on an empty
    // vector.
    EXPECT_TRUE(stray.empty()) << "not a heading or an option line: " << stray.front();
    // Groups come in a fixed order, each heading once.
    std::vector<std::string> groups;
    // Only neighbouring lines of one group are merged. A group that came back later would be added
    // again, as in engine, window, engine, and fail the comparison.
    for (const auto& l : lines)
        if (groups.empty() || groups.back() != l.group) groups.push_back(l.group);
    EXPECT_EQ(groups, (std::vector<std::string>{"engine", "window", "game", "tool"}));

    std::map<std::string, HelpLine> byName;
    for (const auto& l : lines) {
        // emplace keeps the first entry and reports false for a name already there, which is how a
        // repeated option shows.
        EXPECT_TRUE(byName.emplace(l.name, l).second) << "--" << l.name << " is listed twice";
        EXPECT_GT(l.description.size(), 10u) << "--" << l.name << " has no description";
    }
    // The engine's table as it stands, line for line; the hidden build step is left out.
    for (const OptionSpec& spec : OptionTable::Engine()) {
        auto it = byName.find(spec.name);
        if (spec.hidden) {
            EXPECT_EQ(it, byName.end()) << "--" << spec.name << " is the build's, not the player's";
            continue;
        }
        // Fatal, because the checks below dereference the iterator.
        ASSERT_NE(it, byName.end()) << "--" << spec.name;
        EXPECT_EQ(it->second.group, OptionTable::GroupName(spec.group)) << spec.name;
        EXPECT_EQ(it->second.value, spec.value) << spec.name;
        // A zero shortName means the option has no short form; 'h' would be expected as "h".
        EXPECT_EQ(it->second.shortForm, spec.shortName ? std::string(1, spec.shortName) : "") << spec.name;
        // A variable is expected after the description: text "Some text" with env "X" becomes
        // "Some text [env X]".
        std::string described = spec.description + (spec.env.empty() ? "" : " [env " + spec.env + "]");
        EXPECT_EQ(it->second.description, described) << spec.name;
    }
    // The game declares its own, with their environment variables, and its tool.
    ASSERT_TRUE(byName.count("remote-config-url"));
    EXPECT_EQ(byName.at("remote-config-url").group, "game");
    EXPECT_NE(byName.at("remote-config-url").description.find("[env HOUSEMOUSE_REMOTE_CONFIG_URL]"), std::string::npos);
    ASSERT_TRUE(byName.count("map"));
    EXPECT_EQ(byName.at("map").value, "FILE.png");
    ASSERT_TRUE(byName.count("check-remote-config"));
    EXPECT_EQ(byName.at("check-remote-config").group, "tool");
    std::filesystem::remove_all(dir);
}

TEST(OptionTableTest, ABadCommandLineExits2WithOneLineNamingTheOptionAndTheUsage) {
    const auto dir = RunDir("refused");
    // Each case pairs the arguments with the text the error must contain: an unknown option in
    // quotes, a known one with a bad value by its bare name. --help-me shows that a longer word
    // starting with --help is not taken for it.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "'--bogus'"}, {{"--headless", "--fps", "0"}, "--fps"}, {{"--log-level", "loud"}, "--log-level"},
        {{"-x"}, "'-x'"},           {{"--help-me"}, "'--help-me'"},
    };
    for (const auto& [args, named] : cases) {
        ProcessRun run = Game(args, dir);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        // Two newlines mean one line for the error and one for the usage, both ended.
        EXPECT_EQ(CountOf(run.stderrText, "\n"), 2) << run.stderrText;
        EXPECT_EQ(run.stderrText.rfind("housemouse: ", 0), 0u) << run.stderrText;
        // Only the first line is searched, so an option named in the usage line cannot satisfy the
        // check.
        EXPECT_NE(run.stderrText.substr(0, run.stderrText.find('\n')).find(named), std::string::npos) << run.stderrText;
        EXPECT_NE(run.stderrText.find("\nusage: housemouse [OPTION]..."), std::string::npos) << run.stderrText;
        EXPECT_EQ(run.stdoutText, "");
    }
    std::filesystem::remove_all(dir);
}

// A run on a damaged saved state logs one warning and a few info lines: the level picks which reach stderr,
// and the trace keeps them all.
TEST(OptionTableTest, LogLevelFiltersStandardErrorNotTheTrace) {
    const auto root = RunDir("log-level");
    struct Case {
        const char* level; // nullptr: not given
        bool warnings, infos;
    };
    // With no level given the result matches "warning". "debug" and "info" let both kinds through
    // here, and "error" holds both back.
    const Case cases[] = {
        {nullptr, true, false},   {"debug", true, true},   {"info", true, true},
        {"warning", true, false}, {"error", false, false},
    };
    for (const Case& c : cases) {
        // A std::string cannot be built from a null pointer, so the case without a level gets a
        // name of its own for its directory and messages.
        const std::string tag = c.level ? c.level : "default";
        const auto dir = root / tag;
        std::filesystem::create_directories(dir);
        // The --pref value is the damaged state: its brace is never closed. The short
        // --max-seconds ends the run by itself.
        std::vector<std::string> args = {"--headless",
                                         "--max-seconds",
                                         "0.1",
                                         "--data-dir",
                                         (dir / "data").string(),
                                         "--trace",
                                         (dir / "trace.jsonl").string(),
                                         "--pref",
                                         "GameData={damaged"};
        if (c.level) args.insert(args.end(), {"--log-level", c.level});
        ProcessRun run = Game(args, dir);
        ASSERT_EQ(run.exitCode, 0) << tag << ": " << run.stderrText;
        // Comparing presence with the expected flag checks both directions: a missing warning
        // fails, and so does one that should have been filtered.
        EXPECT_EQ(run.stderrText.find("[warning] Stored GameData ignored") != std::string::npos, c.warnings)
            << tag << ":\n"
            << run.stderrText;
        EXPECT_EQ(run.stderrText.find("[info] ") != std::string::npos, c.infos) << tag << ":\n" << run.stderrText;
        const std::string trace = Slurp(dir / "trace.jsonl");
        // These two checks do not depend on the case, so even under "error" the trace must hold
        // the warning and an info record.
        EXPECT_NE(trace.find("Stored GameData ignored"), std::string::npos) << tag;
        EXPECT_NE(trace.find("\"level\":\"info\""), std::string::npos) << tag;
    }
    std::filesystem::remove_all(root);
}

TEST(OptionTableTest, TheBuildsManPageIsTheTablesAndNamesEveryOption) {
    const auto dir = RunDir("man");
    const auto built = std::filesystem::path(HM_TEST_BINARY_DIR) / "housemouse.6";
    // Slurp would turn a missing page into an empty string, so its existence is settled first.
    ASSERT_TRUE(std::filesystem::is_regular_file(built)) << built;
    const std::string page = Slurp(built);
    // The same page the binary writes now: the build's step ran on this binary.
    ProcessRun write = Game({"--write-man-page", (dir / "fresh.6").string()}, dir);
    ASSERT_EQ(write.exitCode, 0) << write.stderrText;
    EXPECT_EQ(Slurp(dir / "fresh.6"), page);

    EXPECT_EQ(page.rfind(".TH HOUSEMOUSE 6 ", 0), 0u);
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH OPTIONS", ".SH ENVIRONMENT", ".SH EXIT STATUS"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
    std::vector<std::string> stray;
    const auto lines = ParseHelp(Game({"--help"}, dir).stdoutText, stray);
    ASSERT_FALSE(lines.empty());
    // Puts a backslash before each hyphen, as the page writes them: "log-level" becomes
    // "log\-level". The insertion moves the hyphen from 3 to 4, so the search resumes at 5; from
    // any earlier place it would find the same hyphen again and never end.
    auto roff = [](std::string s) {
        for (size_t at = s.find('-'); at != std::string::npos; at = s.find('-', at + 2)) s.insert(at, "\\");
        return s;
    };
    // Cuts out the OPTIONS section up to the next section heading, so mentions elsewhere in the
    // page do not count.
    const size_t from = page.find(".SH OPTIONS\n"), to = page.find("\n.SH ", from + 1);
    ASSERT_NE(to, std::string::npos);
    const std::string options = page.substr(from, to - from);
    std::set<std::string> groups;
    for (const auto& l : lines) {
        // The closing \fR ends the name, so an option that is a prefix of another is not counted
        // for it. A flag has its line end there, while an option with a value has a space before
        // the value.
        EXPECT_EQ(CountOf(options, "\\fB\\-\\-" + roff(l.name) + "\\fR" + (l.value.empty() ? "\n" : " ")), 1)
            << "--" << l.name;
        groups.insert(l.group);
    }
    for (const auto& g : groups) EXPECT_NE(options.find(".SS " + g + "\n"), std::string::npos) << g;
    for (const char* env :
         {"HOUSEMOUSE_ASSETS", "HOUSEMOUSE_ANALYTICS_URL", "HOUSEMOUSE_REMOTE_CONFIG_URL", "XDG_DATA_HOME"})
        EXPECT_NE(page.find(".B " + std::string(env) + "\n"), std::string::npos) << env;
    // Searched in its escaped form, since the plain spelling would miss an entry written with \-.
    EXPECT_EQ(page.find("write\\-man\\-page"), std::string::npos) << "the build's own option is not the player's";
    std::filesystem::remove_all(dir);
}
