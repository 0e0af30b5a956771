// The command tables of docs/headless.md are what `housemouse --script-help` prints from the declarations, so the
// docs cannot drift from the commands.
#include "ScenarioSupport.h"

#include "platform/app/ScriptCommands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {
using Table = std::vector<std::string>;

// A file that can't be opened gives an empty string, not an error. For missing docs that means no
// tables, which Difference then reports as a mismatch in the number of tables.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every `| Command | Effect |` table of a Markdown text, each as its lines.
std::vector<Table> CommandTables(const std::string& text) {
    std::vector<Table> tables;
    std::istringstream in(text);
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        // The header has to match to the last character, since the file is read in binary: a
        // trailing space or carriage return keeps the table from being seen at all. A second
        // header straight after a table's rows starts a new table.
        if (line == "| Command | Effect |") {
            tables.emplace_back();
            inTable = true;
        } else if (line.empty() || line[0] != '|') {
            // Ends the table at the first line that is blank or doesn't start with a pipe. Rows of
            // tables with another header are then left out, because only the exact header sets
            // inTable again.
            inTable = false;
        }
        if (inTable) tables.back().push_back(line);
    }
    return tables;
}

// Empty when the docs hold the same tables as the help, else the first difference.
std::string Difference(const std::string& docs, const std::string& help) {
    auto want = CommandTables(help), have = CommandTables(docs);
    if (want.size() != have.size())
        return "the docs have " + std::to_string(have.size()) + " command tables, --script-help prints " +
               std::to_string(want.size());
    for (size_t t = 0; t < want.size(); ++t) {
        // Runs to the longer of the two tables, so a row that only one side has is compared with
        // "(no line)". With a row dropped in the middle of the docs, the first difference is at
        // the row that moved up into its place.
        for (size_t i = 0; i < std::max(want[t].size(), have[t].size()); ++i) {
            std::string w = i < want[t].size() ? want[t][i] : "(no line)";
            std::string h = i < have[t].size() ? have[t][i] : "(no line)";
            if (w != h)
                return "table " + std::to_string(t + 1) + ", line " + std::to_string(i + 1) + ":\n  docs: " + h +
                       "\n  --script-help: " + w;
        }
    }
    return {};
}

// The binary's standard output for `args`, and its exit code.
std::string RunGame(const std::vector<std::string>& args, int& exitCode) {
    // The process id keeps test programs running side by side apart. The random number separates
    // calls within one program, since an unseeded rand gives every process the same sequence.
    auto dir = std::filesystem::temp_directory_path() /
               ("hm-script-help-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    // A game that hangs is stopped after 60 seconds and timeout returns its own non-zero code, so
    // the caller's check for 0 fails and the test run goes on.
    std::vector<std::string> words = {"/usr/bin/timeout", "60", GameBinary().string()};
    words.insert(words.end(), args.begin(), args.end());
    ProcessRun run = RunProcess(words, dir);
    exitCode = run.exitCode;
    std::filesystem::remove_all(dir);
    return run.stdoutText;
}

std::string Docs() {
    return Slurp(std::filesystem::path(HM_TEST_SOURCE_DIR) / "docs" / "headless.md");
}
} // namespace

TEST(ScriptHelpDocsTest, TheDocsTablesAreWhatScriptHelpPrints) {
    int code = -1;
    std::string help = RunGame({"--script-help"}, code);
    ASSERT_EQ(code, 0);
    // The first table is the engine's own, from the same declarations the parser and the runner read.
    std::vector<const ScriptCommandDecl*> engine;
    for (const auto& c : ScriptCommands::BuiltIn()) engine.push_back(&c);
    // rfind with position 0 tries only the start of the text, so this asks whether the help begins
    // with the engine's table.
    ASSERT_EQ(help.rfind(ScriptCommands::Table(engine), 0), 0u) << help;
    auto tables = CommandTables(help);
    ASSERT_EQ(tables.size(), 2u) << "the engine's commands and the game's:\n" << help;
    for (const char* game : {"| `autopilot LEVEL` |", "| `place X Z [HEADING]` |", "| `map FILE.png` |"}) {
        bool found = false;
        // The usage cell is matched with its closing pipe, so a usage with one more argument
        // doesn't count as the expected one.
        for (const auto& row : tables[1]) found = found || row.rfind(game, 0) == 0;
        EXPECT_TRUE(found) << game << " is missing from the game's table:\n" << help;
    }
    std::string diff = Difference(Docs(), help);
    EXPECT_TRUE(diff.empty()) << "docs/headless.md differs from `housemouse --script-help` (paste its tables into "
                                 "the docs): "
                              << diff;
}

TEST(ScriptHelpDocsTest, AnyChangedRowOfTheDocsIsCaught) {
    int code = -1;
    const std::string help = RunGame({"--script-help"}, code);
    ASSERT_EQ(code, 0);
    const std::string docs = Docs();
    // Docs and help have to agree before the edits; otherwise every case below would report a
    // difference whether or not its own change was noticed.
    ASSERT_EQ(Difference(docs, help), "");
    const std::string row = "| `frames N` | Lets N frames pass. |\n";
    const std::string gameRow = help.substr(help.find("| `autopilot LEVEL` |"));
    // Keeps the newline, so replacing this text swaps exactly one whole line and leaves no blank
    // line that would end the table early.
    const std::string gameFirst = gameRow.substr(0, gameRow.find('\n') + 1);
    struct Case {
        const char* what;
        std::string from, to;
    };
    const Case cases[] = {
        {"an effect reworded", row, "| `frames N` | Lets N frames go by. |\n"},
        {"a usage renamed", row, "| `frames COUNT` | Lets N frames pass. |\n"},
        {"a row dropped", row, ""},
        {"a row added", row, row + "| `sleep S` | Sleeps. |\n"},
        {"a game row reworded", gameFirst, "| `autopilot LEVEL` | Plays. |\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits a fresh copy, so changes don't add up from case to case.
        std::string changed = docs;
        auto at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        changed.replace(at, c.from.size(), c.to);
        EXPECT_NE(Difference(changed, help), "");
    }
}
