/*
 * Checks how a command line becomes launch options. AppOptions::Parse fills typed fields for the
 * options it handles itself, passes the others on as name and value pairs in `extra`, and refuses
 * a bad line with a message that names the trouble. An option of the game is accepted when its
 * OptionSpec is handed to Parse, which GameOptions builds for options with a value. The last test
 * checks the default data folder, with ScopedEnv swapping environment variables and putting them
 * back so that later tests see the original environment.
 */
#include "platform/app/AppOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {
// Game options that take a value, as a game declares them.
std::vector<OptionSpec> GameOptions(std::initializer_list<const char*> names) {
    std::vector<OptionSpec> out;
    // The second field is the placeholder for the value. A non-empty one, such as "V", declares an
    // option that takes a value; an empty one declares a flag, as "cheat" does further down.
    for (const char* n : names) out.push_back({n, "V", "a game option", OptionSpec::Group::Game});
    return out;
}

// Sets an environment variable for the scope, restoring what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string at once, because the pointer from getenv may stop
        // being valid when setenv or unsetenv changes the variable. A null `value` means the
        // variable is to be absent for the scope.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An empty optional means the variable was not set before, so it is removed again. A variable
    // that was set to an empty string is restored as empty, not removed.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};
} // namespace

TEST(AppOptionsTest, ReadsGenericOptionsAndPassesTheRestOn) {
    std::string error;
    // Values come in both spellings, "--seed 7" and "--trace=t.jsonl", and a lone "-" counts as a
    // value for --script although it starts with a dash.
    auto o = AppOptions::Parse({"--headless", "--data-dir",
                                "d",          "--fps",
                                "30",         "--seed",
                                "7",          "--max-seconds",
                                "12.5",       "--script",
                                "-",          "--trace=t.jsonl",
                                "--pref",     "GameData={\"a\":1}",
                                "--pref",     "empty=",
                                "--quiet",    "--remote-config-url",
                                "http://x/y", "--autopilot",
                                "3",          "--start-scene=MainMenu"},
                               error, GameOptions({"remote-config-url", "autopilot"}));
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->quiet);
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->maxSeconds, 12.5);
    EXPECT_EQ(o->scriptPath, "-");
    EXPECT_EQ(o->tracePath, "t.jsonl");
    EXPECT_EQ(o->startScene, "MainMenu");
    ASSERT_EQ(o->prefs.size(), 2u);
    EXPECT_EQ(o->prefs[0].first, "GameData");
    EXPECT_EQ(o->prefs[0].second, "{\"a\":1}") << "only the first '=' splits";
    // "empty=" is a valid preference with an empty value, whereas "=v", with no key, is refused in
    // the next test.
    EXPECT_EQ(o->prefs[1].second, "");
    ASSERT_EQ(o->extra.size(), 2u);
    // Entries in `extra` keep the order of the command line, without the leading dashes.
    EXPECT_EQ(o->extra[0], (std::pair<std::string, std::string>{"remote-config-url", "http://x/y"}));
    EXPECT_EQ(o->extra[1], (std::pair<std::string, std::string>{"autopilot", "3"}));
}

TEST(AppOptionsTest, BadCommandLinesAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is a fragment to look for in the error, not the whole text. The values sit near
    // the edges of what is accepted: 86401 is one second past the limit, and 1e12 is a readable
    // number that still fails the range check.
    const Case cases[] = {
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "sixty"}, "--fps"},
        {{"--fps"}, "needs a value"},
        {{"--seed", "-1"}, "--seed"},
        {{"--max-seconds", "soon"}, "--max-seconds"},
        {{"--max-seconds", "-3"}, "--max-seconds"},
        {{"--max-seconds", "86401"}, "from 0 to 86400 (a day)"},
        {{"--max-seconds", "1e12"}, "from 0 to 86400 (a day)"},
        {{"--pref", "novalue"}, "KEY=VALUE"},
        {{"--pref", "=v"}, "KEY=VALUE"},
        {{"stray"}, "unexpected argument"},
        {{"--"}, "unexpected argument"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--start-scene", ""}, "--start-scene"},
        {{"--start-scene"}, "needs a value"},
        {{"--we!rd", "x"}, "bad option name"},
        // Unknown or misspelt: named, whether a value follows or not.
        {{"--bogus", "3"}, "unknown option '--bogus'"},
        {{"--mpa", "x.png"}, "unknown option '--mpa'"},
        {{"--headles"}, "unknown option '--headles'"},
        {{"--remote-config-url", "http://x"}, "unknown option '--remote-config-url'"}, // not declared here
        {{"--Width=800"}, "unknown option '--Width'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string error;
        EXPECT_FALSE(AppOptions::Parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(AppOptionsTest, TheEngineAndTheDeclaredGameOptionsAreAccepted) {
    std::string error;
    auto o = AppOptions::Parse({"--width", "800", "--height=600", "--fullscreen", "--screenshot", "a.png",
                                "--screenshot-at", "2", "--quit-after", "3", "--analytics-url", "http://c/",
                                "--max-fps", "30", "--map", "m.png"},
                               error, GameOptions({"map"}));
    ASSERT_TRUE(o) << error;
    // Eight engine options and the declared "map" make nine. --fullscreen has no value but still
    // takes an entry, and "map" is last because it came last on the line.
    EXPECT_EQ(o->extra.size(), 9u);
    EXPECT_EQ(o->extra.back(), (std::pair<std::string, std::string>{"map", "m.png"}));
}

TEST(AppOptionsTest, HelpVersionAndLogLevel) {
    std::string error;
    auto o = AppOptions::Parse({"-h", "--version", "--log-level", "info"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->help);
    EXPECT_TRUE(o->version);
    EXPECT_EQ(o->logLevel, LogLevel::Info);
    ASSERT_TRUE(o = AppOptions::Parse({"--help"}, error)) << error;
    EXPECT_TRUE(o->help);
    // logLevel is an optional, so "not given" stays distinct from each real level.
    EXPECT_FALSE(o->logLevel) << "no --log-level: the engine's default";

    const std::pair<const char*, LogLevel> levels[] = {{"error", LogLevel::Error},
                                                       {"warning", LogLevel::Warning},
                                                       {"info", LogLevel::Info},
                                                       {"debug", LogLevel::Debug}};
    for (const auto& [word, level] : levels) {
        ASSERT_TRUE(o = AppOptions::Parse({std::string("--log-level=") + word}, error)) << error;
        EXPECT_EQ(o->logLevel, level) << word;
    }
    // The words must match exactly: a capital letter, a short form and an empty value are all
    // refused.
    for (const char* bad : {"Warning", "warn", "verbose", ""}) {
        EXPECT_FALSE(AppOptions::Parse({"--log-level", bad}, error)) << bad;
        EXPECT_NE(error.find("--log-level"), std::string::npos) << error;
    }
    // Only the declared short form: -x is not an option, nor -h's value-taking neighbours.
    EXPECT_FALSE(AppOptions::Parse({"-x"}, error));
    EXPECT_NE(error.find("unexpected argument '-x'"), std::string::npos) << error;
}

TEST(AppOptionsTest, AGameFlagIsPassedOnAsSet) {
    std::string error;
    // --cheat is declared without a value, so the parser must not take "--level" as its value. The
    // flag arrives as "1", which lets the game read flags and valued options from the same list.
    auto o = AppOptions::Parse(
        {"--cheat", "--level", "3"}, error,
        {{"cheat", "", "a flag", OptionSpec::Group::Game}, {"level", "N", "a value", OptionSpec::Group::Game}});
    ASSERT_TRUE(o) << error;
    ASSERT_EQ(o->extra.size(), 2u);
    EXPECT_EQ(o->extra[0], (std::pair<std::string, std::string>{"cheat", "1"}));
    EXPECT_EQ(o->extra[1], (std::pair<std::string, std::string>{"level", "3"}));
}

TEST(AppOptionsTest, TheDefaultDataFolderIgnoresARelativeXdgDataHome) {
    // A fixed HOME makes the fallback path predictable. It is declared first, so it is still in
    // force while the XDG_DATA_HOME values below come and go.
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(AppOptions::DefaultDataDir(), "/srv/data/housemouse");
    }
    for (const char* relative : {"data", "./data", "../elsewhere"}) {
        ScopedEnv xdg("XDG_DATA_HOME", relative);
        // A relative value would make the folder depend on where the program was started, so the
        // result has to be the same as with the variable unset.
        EXPECT_EQ(AppOptions::DefaultDataDir(), "/home/player/.local/share/housemouse") << relative;
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(AppOptions::DefaultDataDir(), "/home/player/.local/share/housemouse");
}
