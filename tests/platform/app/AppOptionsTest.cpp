#include "platform/app/AppOptions.h"

#include <gtest/gtest.h>

TEST(AppOptionsTest, ReadsGenericOptionsAndPassesTheRestOn) {
    std::string error;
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
                               error, {"remote-config-url", "autopilot"});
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
    EXPECT_EQ(o->prefs[1].second, "");
    ASSERT_EQ(o->extra.size(), 2u);
    EXPECT_EQ(o->extra[0], (std::pair<std::string, std::string>{"remote-config-url", "http://x/y"}));
    EXPECT_EQ(o->extra[1], (std::pair<std::string, std::string>{"autopilot", "3"}));
}

TEST(AppOptionsTest, BadCommandLinesAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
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
                               error, {"map"});
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->extra.size(), 9u);
    EXPECT_EQ(o->extra.back(), (std::pair<std::string, std::string>{"map", "m.png"}));
}
