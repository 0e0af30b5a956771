/*
 * Checks how script text becomes commands, each with a line number, a name and arguments, and how
 * bad lines become error texts. The tests look at the returned commands and at the errors vector,
 * and run no command. Lines that name ad networks need RegisterTestAdNetworks first, because
 * network and tier names are looked up among the registered ones. Commands declared by a game live
 * in a shared table, which the test that uses it clears at both ends.
 */
#include "AppTestSupport.h"

#include "platform/app/ScriptParser.h"

TEST(ScriptParserTest, ReadsCommandsCommentsAndQuotes) {
    RegisterTestAdNetworks();
    std::vector<std::string> errors;
    auto cmds = ScriptParser::Parse("# a comment\n"
                                    "\n"
                                    "wait 1.5   # trailing comment\r\n"
                                    "tap \"Fill Area\"\n"
                                    "  call GamePlayHandler.SkipCutCam\n"
                                    "expect scene == MainMenu\n"
                                    "ads first fill interstitial UltraHigh delay 2\n"
                                    "expect Info.text == \"Use TrackPad To Look Around\"",
                                    errors);
    // The message is evaluated only when the assertion fails, so front() is not called on an empty
    // vector.
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(cmds.size(), 6u);
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_EQ(cmds[0].name, "wait");
    // Neither the trailing comment nor the carriage return may end up in the argument.
    EXPECT_EQ(cmds[0].args, std::vector<std::string>{"1.5"});
    EXPECT_EQ(cmds[1].args, std::vector<std::string>{"Fill Area"});
    EXPECT_EQ(cmds[2].line, 5);
    // The command word is not an argument: first, fill, interstitial, UltraHigh, delay and 2 make
    // six.
    EXPECT_EQ(cmds[4].args.size(), 6u);
    EXPECT_EQ(cmds[5].line, 8);
    // The quoted text stays one argument after the path and the operator, although it holds
    // spaces. Its line also shows that the last line needs no newline.
    EXPECT_EQ(cmds[5].args[2], "Use TrackPad To Look Around");
}

TEST(ScriptParserTest, EveryBadLineIsReportedWithItsNumber) {
    RegisterTestAdNetworks();
    struct Case {
        const char* line;
        const char* message; // part of the error text
    };
    // Some rows sit just past a limit: 86400.5 s is over the 86400 s that
    // WaitsUpToTheLongestRunAreTaken accepts, and 86400001 frames is one over its 86400000, so a
    // changed limit must be changed in both tests. Tiers belong to a network: UltraHigh is known
    // to "first" but refused for "second".
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "usage: wait"},
        {"wait soon", "bad number 'soon'"},
        {"wait -1", "must not be negative"},
        {"wait 1e999", "bad number"},
        {"wait nan", "bad number"},
        // Longer than any run could last: such a run would never end.
        {"wait 1e12", "wait of '1e12' seconds is longer than any run"},
        {"wait 86400.5", "longer than any run"},
        {"until active Goal 1e12", "the timeout of '1e12' seconds is longer than any run"},
        {"drag 1 2 3 4 1e12 right", "the drag time of '1e12' seconds is longer than any run"},
        {"frames 2.5", "bad frame count"},
        {"frames 86400001", "frames 86400001 is more than any run steps"},
        {"until scene", "usage: until"},
        {"until level 3", "needs 'scene' or 'active'"},
        {"until scene MainMenu x", "bad number 'x'"},
        {"tap", "usage: tap NAME"},
        {"tapat 10", "usage: tapat X Y"},
        {"tapat 10 up", "bad number 'up'"},
        {"stick 0.5", "usage: stick X Y"},
        {"key W press", "needs 'down' or 'up'"},
        {"call Handler", "needs OBJECT.Operation"},
        {"call .Op", "needs OBJECT.Operation"},
        {"app sleep", "needs 'background' or 'foreground'"},
        {"quit now", "usage: quit"},
        {"expect scene", "usage: expect PATH OP VALUE"},
        {"expect scene ~ MainMenu", "unknown comparison '~'"},
        {"expect a == b c", "one VALUE"},
        {"ads third init ok", "unknown ad network 'third'"},
        {"ads first init maybe", "usage: ads NETWORK init ok|fail"},
        {"ads first fill popup yes", "unknown ad format 'popup'"},
        {"ads second fill rewarded perhaps", "unknown tier or answer 'perhaps'"},
        {"ads second fill rewarded UltraHigh no", "unknown tier or answer 'UltraHigh'"},
        {"ads first fill banner UltraHigh perhaps", "unknown answer 'perhaps'"},
        {"ads first fill banner delay", "usage: ... delay S"},
        {"ads first fill banner delay -2", "must not be negative"},
        {"ads viewer sleeps", "usage: ads viewer"},
        {"tap \"Unclosed", "unclosed quote"},
        {"step", "usage: step SECONDS"},
        {"step 0", "more than 0 and at most 1 second"},
        {"step -0.01", "more than 0 and at most 1 second"},
        {"step 2", "more than 0 and at most 1 second"},
        {"drag 1 2 3 right", "drag needs X1 Y1 X2 Y2"},
        {"drag 1 2 3 4 left", "bad number 'left'"},
        {"drag 1 2 3 4 0.5 left", "an optional 'right'"},
        {"pointer down 10", "usage: pointer"},
        {"pointer press 10 20", "needs 'down', 'move' or 'up'"},
        {"pointer up 10 high", "bad number 'high'"},
        {"pointer move 1 2 finger", "bad pointer id 'finger'"},
        {"screen 1280", "usage: screen WIDTH HEIGHT"},
        {"screen 0 720", "bad screen size '0'"},
        {"screen 1280 720 9", "bad screen scale '9'"},
        {"screen 1280 720 sharp", "bad screen scale 'sharp'"},
        {"screen 1280 720 2 3", "usage: screen WIDTH HEIGHT [SCALE]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> errors;
        auto cmds = ScriptParser::Parse(std::string("wait 1\n# two\n") + c.line + "\nstate\n", errors);
        EXPECT_TRUE(cmds.empty()) << c.line << ": nothing runs when a line is bad";
        ASSERT_EQ(errors.size(), 1u) << c.line;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(errors[0].rfind("line 3: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.line << " -> " << errors[0];
    }
}

// The upper limits themselves are still accepted; 86400000 frames is 86400 s at 1000 frames a
// second. Zero is accepted too, while a negative wait is refused.
TEST(ScriptParserTest, WaitsUpToTheLongestRunAreTaken) {
    // A day of game time, and the frames of a day at the highest frame rate.
    for (const char* line :
         {"wait 86400", "until scene MainMenu 86400", "drag 1 2 3 4 86400", "frames 86400000", "wait 0", "frames 0"}) {
        std::vector<std::string> errors;
        EXPECT_EQ(ScriptParser::Parse(line, errors).size(), 1u) << line;
        EXPECT_TRUE(errors.empty()) << line << ": " << (errors.empty() ? "" : errors[0]);
    }
}

TEST(ScriptParserTest, AllBadLinesAreListedTogether) {
    std::vector<std::string> errors;
    ScriptParser::Parse("wait x\nstate\nfly\nexpect a\n", errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].substr(0, 7), "line 1:");
    EXPECT_EQ(errors[1].substr(0, 7), "line 3:");
    EXPECT_EQ(errors[2].substr(0, 7), "line 4:");
}

TEST(ScriptParserTest, GoodAdsLinesAreAccepted) {
    RegisterTestAdNetworks();
    // The tier word may be left out, and "delay 1.5" may stand where an answer would.
    const char* good[] = {"ads first init ok",
                          "ads second init fail",
                          "ads first fill interstitial yes",
                          "ads first fill rewarded SimpleLow no",
                          "ads second fill banner delay 1.5",
                          "ads first fill appopen never",
                          "ads viewer close-early",
                          "ads viewer complete"};
    for (const char* line : good) {
        std::vector<std::string> errors;
        auto cmds = ScriptParser::Parse(line, errors);
        EXPECT_TRUE(errors.empty()) << line << ": " << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(cmds.size(), 1u);
    }
}

TEST(ScriptParserTest, GameCommandsAreCheckedByTheirDeclaration) {
    // Starts from an empty table, so that commands registered elsewhere cannot change the results
    // here.
    ScriptCommands::Clear();
    ScriptCommands::Register({
        .name = "autopilot",
        .forms = {{"autopilot LEVEL", "Plays a level."}},
        .check = [](const std::vector<std::string>& args) -> std::string {
            long long level;
            if (args.size() != 1 || !ScriptParser::ParseInt(args[0], level)) return "usage: autopilot LEVEL";
            return {};
        },
        .run = [](ScriptCall&) { return ScriptCommandResult{}; },
    });
    // Without a check, the bounds of 1 to 2 words decide. The usage text is then built from the
    // declared forms, joined with a bar, and is the same for too few words as for too many.
    ScriptCommands::Register({
        .name = "visit",
        .forms = {{"visit ROOM", "Goes to a room."}, {"visit ROOM FLOOR", "Goes to a room of that floor."}},
        .minArgs = 1,
        .maxArgs = 2,
        .run = [](ScriptCall&) { return ScriptCommandResult{}; },
    });
    std::vector<std::string> errors;
    EXPECT_EQ(ScriptParser::Parse("autopilot 3\nvisit Kitchen\nvisit Attic 2", errors).size(), 3u);
    EXPECT_TRUE(errors.empty());
    ScriptParser::Parse("state\nautopilot three\nvisit\nvisit a b c", errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "line 2: usage: autopilot LEVEL");
    EXPECT_EQ(errors[1], "line 3: usage: visit ROOM | visit ROOM FLOOR") << "outside the declared word count";
    EXPECT_EQ(errors[2], "line 4: usage: visit ROOM | visit ROOM FLOOR");
    // Built-in names stay built in.
    ScriptCommands::Register({.name = "wait", .run = [](ScriptCall&) { return ScriptCommandResult{}; }});
    errors.clear();
    ScriptParser::Parse("wait", errors);
    ASSERT_EQ(errors.size(), 1u);
    // The word SECONDS can come only from the built-in command, as the registration above declares
    // no forms.
    EXPECT_EQ(errors[0], "line 1: usage: wait SECONDS");
    EXPECT_FALSE(ScriptCommands::IsBuiltIn("visit"));
    ScriptCommands::Clear();
}
