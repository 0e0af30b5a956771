// README.md and docs/ name the options of the game binary's option table, each of them and no other: each
// option the docs name is read out of them and run, and each the binary's --help lists is looked for in them, so
// the docs, the table and the option check cannot part.
#include "HelpText.h"
#include "ScenarioSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The docs' code: each command of a fenced block (its indented lines go on the line before) and each inline code
// span (which may run over a line break).
std::vector<std::string> CodePieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::istringstream in(text);
    std::string prose;
    bool fenced = false, fencedStart = false;
    auto spans = [&] {
        for (size_t open = prose.find('`'); open != std::string::npos; open = prose.find('`', open)) {
            size_t close = prose.find('`', open + 1);
            if (close == std::string::npos) break;
            pieces.push_back(prose.substr(open + 1, close - open - 1));
            open = close + 1;
        }
        prose.clear();
    };
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) {
            spans();
            fenced = !fenced;
            fencedStart = fenced;
            continue;
        }
        if (fenced) {
            if (!pieces.empty() && !line.empty() && line[0] == ' ' && !fencedStart) {
                pieces.back() += " " + line;
            } else {
                pieces.push_back(line);
            }
            fencedStart = false;
        } else if (line.empty()) {
            spans(); // a span never runs past its paragraph
        } else {
            prose += line + "\n";
        }
    }
    spans();
    return pieces;
}

std::vector<std::string> Words(const std::string& piece) {
    std::istringstream in(piece);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A capitalised stand-in (N, FILE.png, KEY=VALUE), not a value to use as it stands.
bool IsPlaceholder(const std::string& w) {
    bool letter = false;
    for (char c : w) {
        if (std::islower(static_cast<unsigned char>(c)) && w.find('.') == std::string::npos) return false;
        letter = letter || std::isupper(static_cast<unsigned char>(c));
    }
    return letter && std::isupper(static_cast<unsigned char>(w[0]));
}

// The options of the game binary the docs name, each with the value the docs show after it ("" for a flag). A
// piece that starts with a program names that program's options: one named on another program's command line
// (`build/ad_soak ...`, `tools/collector/collector.py ...`) and never on the game's is the other program's, in
// the prose around it too. A placeholder shown anywhere wins over a literal value.
std::map<std::string, std::string> DocumentedOptions(const std::string& text) {
    static const std::regex option(R"(^\[*--([a-z][a-z0-9-]*[a-z0-9])(=.*)?$)");
    std::map<std::string, std::string> out;
    std::set<std::string> onTheGames, onOthers;
    for (const std::string& piece : CodePieces(text)) {
        std::vector<std::string> words = Words(piece);
        if (!words.empty() && words[0] == "$") words.erase(words.begin());
        if (words.empty()) continue;
        const std::string& first = words[0];
        const bool game = first == "housemouse" || first.ends_with("/housemouse");
        // `cmake --install build --prefix P`: the build tool's own options.
        const bool other = !game && (first.find('/') != std::string::npos || first.ends_with(".py") ||
                                     first.ends_with(".sh") || first == "cmake");
        for (size_t i = 0; i < words.size(); ++i) {
            std::smatch m;
            // `--map:` in a quoted message still names the option, with no value shown.
            std::string w = words[i];
            if (w.ends_with(":")) w.pop_back();
            if (!std::regex_match(w, m, option)) continue;
            const std::string name = m[1].str();
            if (other) {
                onOthers.insert(name);
                continue;
            }
            if (game) onTheGames.insert(name);
            std::string value;
            if (m[2].matched) {
                value = m[2].str().substr(1);
            } else if (i + 1 < words.size() && words[i].back() != ':') {
                value = words[i + 1];
                // `[--x N]`, `FILE|-` and a table's `FILE\|URL` show one placeholder.
                value = value.substr(0, value.find_first_of("]|\\"));
                if (value.starts_with("-") || value.starts_with("[") || value.ends_with("...")) value.clear();
            }
            if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
                value = value.substr(1, value.size() - 2);
            auto [at, added] = out.emplace(name, value);
            if (!added && !value.empty() &&
                (at->second.empty() || (IsPlaceholder(value) && !IsPlaceholder(at->second))))
                at->second = value;
        }
    }
    for (const auto& name : onOthers)
        if (!onTheGames.count(name)) out.erase(name);
    return out;
}

std::string AllDocs() {
    const std::filesystem::path root = HM_TEST_SOURCE_DIR;
    std::string text = Slurp(root / "README.md");
    for (const auto& entry : std::filesystem::directory_iterator(root / "docs"))
        if (entry.path().extension() == ".md") text += "\n" + Slurp(entry.path());
    return text;
}

// A value that the option can run with, for the docs' placeholder; a literal the docs show runs as it stands.
std::string ValueFor(const std::string& shown, const std::filesystem::path& dir) {
    if (shown.empty() || !IsPlaceholder(shown)) return shown;
    static const std::map<std::string, std::string> numbers = {{"N", "1"},   {"S", "1"},   {"MS", "100"},
                                                               {"W", "800"}, {"H", "600"}, {"LEVEL", "0"}};
    if (auto it = numbers.find(shown); it != numbers.end()) return it->second;
    if (shown == "NAME") return "MainMenu";
    if (shown == "URL") return "http://127.0.0.1:9/";
    if (shown == "DIR") return (dir / "other-data").string();
    if (shown.find('=') != std::string::npos) return "DocsKey=1";
    if (shown.starts_with("FILE")) {
        // An empty file that a script option reads and an output option may overwrite.
        auto file = dir / ("file" + shown.substr(4));
        std::ofstream(file).flush();
        return file.string();
    }
    return "1";
}

struct OptionRun {
    std::string option;
    std::vector<std::string> args;
    ProcessRun run;
};

// Runs the game once per option, headless for no game time, a few at a time.
std::vector<OptionRun> RunEach(const std::map<std::string, std::string>& options, const std::filesystem::path& root) {
    std::vector<OptionRun> runs;
    for (const auto& [name, shown] : options) {
        auto dir = root / name;
        std::filesystem::create_directories(dir);
        OptionRun r{name,
                    {"/usr/bin/timeout", "60", GameBinary().string(), "--headless", "--quiet", "--max-seconds", "0",
                     "--data-dir", (dir / "data").string(), "--" + name},
                    {}};
        if (std::string value = ValueFor(shown, dir); !value.empty()) r.args.push_back(value);
        runs.push_back(std::move(r));
    }
    constexpr size_t kAtOnce = 8; // a run spends most of its time waiting, not on a core
    for (size_t start = 0; start < runs.size(); start += kAtOnce) {
        std::vector<std::future<ProcessRun>> batch;
        for (size_t i = start; i < std::min(runs.size(), start + kAtOnce); ++i)
            batch.push_back(std::async(std::launch::async,
                                       [&runs, &root, i] { return RunProcess(runs[i].args, root / runs[i].option); }));
        for (size_t i = 0; i < batch.size(); ++i) runs[start + i].run = batch[i].get();
    }
    return runs;
}

std::filesystem::path RunRoot(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() / ("hm-docs-options-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Every refusal of the command line prints the usage on stderr.
bool Refused(const ProcessRun& run) {
    return run.stderrText.find("usage: housemouse") != std::string::npos;
}
} // namespace

TEST(OptionsDocsTest, TheDocsNameTheOptionsOfTheWindowTheHeadlessRunAndTheGame) {
    const auto options = DocumentedOptions(AllDocs());
    // The reading itself: options of every kind are found, with the values the docs show, and another
    // program's options are not taken for the game's.
    for (const char* name : {"headless", "max-fps", "width", "fullscreen", "map", "record", "remote-config-url",
                             "eyebot-sprint", "start-scene", "script-help", "quiet", "seed"})
        EXPECT_TRUE(options.count(name)) << "--" << name << " was not read out of the docs";
    EXPECT_EQ(options.at("max-fps"), "N");
    EXPECT_EQ(options.at("map"), "FILE.png");
    EXPECT_EQ(options.at("pref"), "KEY=VALUE");
    EXPECT_EQ(options.at("fullscreen"), "");
    for (const char* other : {"sessions", "jobs", "first", "title", "port", "bind", "html", "max-bytes"})
        EXPECT_FALSE(options.count(other)) << "--" << other << " belongs to another program";
}

TEST(OptionsDocsTest, EveryOptionTheDocsNameIsTakenByTheGame) {
    const auto root = RunRoot("each");
    for (const OptionRun& r : RunEach(DocumentedOptions(AllDocs()), root)) {
        std::string line;
        for (size_t i = 3; i < r.args.size(); ++i) line += " " + r.args[i];
        EXPECT_FALSE(Refused(r.run)) << "housemouse" << line << "\nexit " << r.run.exitCode << ":\n"
                                     << r.run.stderrText;
        EXPECT_NE(r.run.exitCode, 124) << "housemouse" << line << " did not end";
    }
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(root);
}

TEST(OptionsDocsTest, AnOptionTheGameDoesNotTakeIsCaught) {
    const auto root = RunRoot("caught");
    const std::string docs = "Run `build/housemouse --headless --frame-cap N` or `--turbo`.\n";
    const auto options = DocumentedOptions(docs);
    ASSERT_EQ(options.size(), 3u);
    int refused = 0;
    for (const OptionRun& r : RunEach(options, root)) {
        EXPECT_EQ(Refused(r.run), r.option != "headless") << r.option << ":\n" << r.run.stderrText;
        refused += Refused(r.run) ? 1 : 0;
    }
    EXPECT_EQ(refused, 2);
    std::filesystem::remove_all(root);
}

TEST(OptionsDocsTest, TheDocsAndTheOptionTableNameTheSameOptions) {
    const auto root = RunRoot("table");
    ProcessRun help = RunProcess({GameBinary().string(), "--help"}, root);
    ASSERT_EQ(help.exitCode, 0) << help.stderrText;
    std::vector<std::string> stray;
    std::set<std::string> table;
    for (const HelpLine& l : ParseHelp(help.stdoutText, stray)) table.insert(l.name);
    ASSERT_GT(table.size(), 20u) << help.stdoutText;
    const auto documented = DocumentedOptions(AllDocs());
    for (const auto& name : table)
        EXPECT_TRUE(documented.count(name)) << "--" << name << " is in the option table but README.md and docs/ "
                                            << "do not name it";
    for (const auto& [name, shown] : documented)
        EXPECT_TRUE(table.count(name)) << "--" << name << " is named in the docs but not in the option table";
    std::filesystem::remove_all(root);
}
