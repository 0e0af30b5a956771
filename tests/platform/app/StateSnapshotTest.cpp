/*
 * Checks the two steps behind a script's expect line on hand-made JSON, with no engine running.
 * Lookup turns a dotted path into a value or nothing, and Compare takes that optional value with
 * an operator and the expected text. The tables fix how a missing value and mixed types behave,
 * which scripts depend on.
 */
#include "platform/app/StateSnapshot.h"

#include <gtest/gtest.h>

TEST(StateSnapshotTest, LookupFollowsDottedPaths) {
    // The key "a.b" holds a dot itself, so a lookup that only splits the path at every dot would
    // not find "a.b.c".
    auto snap = nlohmann::json::parse(R"({"scene":"MainMenu","GameData":{"LevelCompleted":3,"Characters":[true,false]},
        "Player":{"position":{"x":1.5}},"a.b":{"c":2},"active":["PlayButton","SettingBtn"]})");
    struct Case {
        const char* path;
        std::optional<nlohmann::json> expected;
    };
    // Array elements are reached by index. An index past the end or a part that is no number gives
    // no value instead of an error.
    const Case cases[] = {
        {"scene", "MainMenu"},
        {"GameData.LevelCompleted", 3},
        {"GameData.Characters.1", false},
        {"GameData.Characters.2", std::nullopt},
        {"GameData.Characters.x", std::nullopt},
        {"Player.position.x", 1.5},
        {"a.b.c", 2},
        {"active.0", "PlayButton"},
        {"GameData.Missing", std::nullopt},
        {"Nothing", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(StateSnapshot::Lookup(snap, c.path), c.expected) << c.path;
}

TEST(StateSnapshotTest, ComparisonsByValueType) {
    using J = nlohmann::json;
    struct Case {
        std::optional<J> actual;
        const char* op;
        const char* expected;
        bool ok;
    };
    // The expected side is always text, so the actual value's type picks the comparison. As text
    // "10" would sort before "9", hence the numeric rule. The float 0.0001f widens to about
    // 0.000099999997, so equality needs a tolerance. A missing value equals only the word
    // "missing", differs from the rest, and is never greater.
    const Case cases[] = {
        {J("MainMenu"), "==", "MainMenu", true},
        {J("MainMenu"), "!=", "MainMenu", false},
        {J("MainMenu"), "==", "Level", false},
        {J(3), ">=", "1", true},
        {J(3), ">", "3", false},
        {J(3), "<=", "3.0", true},
        {J(0.0001f), "==", "0.0001", true}, // a float stored timescale still equals the script's 0.0001
        {J(1.0), "==", "1", true},
        {J(2), "<", "10", true},
        {J("10"), ">", "9", true}, // numeric text compares by value
        {J(true), "==", "true", true},
        {J(false), "!=", "true", true},
        {J::array({"PlayButton", "SettingBtn"}), "contains", "SettingBtn", true},
        {J::array({"PlayButton"}), "!contains", "SettingBtn", true},
        {J::array({1, 2}), "contains", "2", true},
        {J("Use TrackPad To Look Around"), "contains", "TrackPad", true},
        {J::object({{"k", 1}}), "contains", "k", true},
        {std::nullopt, "==", "missing", true},
        {std::nullopt, "==", "3", false},
        {std::nullopt, "!=", "3", true},
        {std::nullopt, ">", "3", false},
        {J(3), ">", "three", false},
        {J(true), ">", "false", false},
        {J::array({1, 2}), "==", "[1,2]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.expected);
        auto r = StateSnapshot::Compare(c.actual, c.op, c.expected);
        EXPECT_EQ(r.ok, c.ok) << (c.actual ? c.actual->dump() : "missing") << " " << c.op << " " << c.expected;
    }
    // A false result alone could be an honest "no"; `problem` tells that the comparison could not
    // be made.
    auto r = StateSnapshot::Compare(J(3), ">", "three");
    EXPECT_NE(r.problem.find("not a number"), std::string::npos);
    EXPECT_EQ(StateSnapshot::Compare(std::nullopt, "==", "1").actual, "missing");
}
