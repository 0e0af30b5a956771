// Safe parsing of outside JSON and the typed getters.
#include "platform/services/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// Nested(3) gives "[[[]]]": the depth counts every bracket pair, including the empty innermost
// one.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}
} // namespace

TEST(Json, ParsesValidDocuments) {
    // Any JSON value may stand at the top, not just an object or array, and surrounding spaces are
    // allowed. The last text holds a two-byte UTF-8 character, which must not be refused as
    // non-ASCII.
    const std::vector<std::string> texts = {
        "{}",
        "[]",
        "null",
        "0",
        "\"s\"",
        R"({"isTesting":"true","PI1":"Unity"})",
        "  [1, 2.5, true, null]  ",
        "\"caf\xc3\xa9\"",
    };
    for (const auto& t : texts) EXPECT_TRUE(Json::Parse(t).has_value()) << t;
    auto doc = Json::Parse(R"({"a":{"b":[1,2,3]}})");
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["a"]["b"][2], 3);
}

TEST(Json, RejectsInvalidTextWithoutThrowing) {
    // Covers grammar faults, extra text after a complete value, and broken UTF-8: 0xff never
    // occurs in it, and 0xc3 needs a second byte. The text with a NUL is built with its length, 7,
    // because a plain literal would end at the NUL. An exception from any of these would fail the
    // test.
    const std::vector<std::string> texts = {
        "",        "   ",   "{",         "}",        "nul",        "[1,]",    R"({"a":1}garbage)",
        "{'a':1}", "[1 2]", "\"\xff\"",  "\"\xc3\"", "/* c */ {}", "{\"a\"}", std::string("{\"a\":\0}", 7),
        "NaN",     "01",    "\"\\u12\"",
    };
    for (const auto& t : texts) EXPECT_FALSE(Json::Parse(t).has_value()) << t;
}

// The parser stops at a NUL as at the end of its input: the whole byte string must be the document.
TEST(Json, ANulAnywhereMakesTheTextInvalid) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL, which a plain char pointer would cut off.
    // Several texts are complete documents up to that point, so a parser that stopped there would
    // wrongly accept them.
    const std::vector<std::string> texts = {
        "{\"a\":1}\0"s, "{\"a\":1}\0junk"s, "{\"a\":1}\0{\"b\":2}"s, "\0{\"a\":1}"s, "{\"a\":1} \0 "s,
        "[1,2]\0]"s,    "true\0"s,          "\"text\"\0\"more\""s,
    };
    for (const auto& t : texts) {
        // PrintToString escapes the NUL, so the trace shows the whole text.
        SCOPED_TRACE(testing::PrintToString(t));
        EXPECT_FALSE(Json::Parse(t).has_value());
        EXPECT_FALSE(Json::ParseObject(t).has_value());
    }
    // An escaped NUL inside a string is text, not a NUL byte of the document.
    auto doc = Json::ParseObject(R"({"a":"x\u0000y"})");
    ASSERT_TRUE(doc.has_value());
    // The escape becomes one real zero byte, so the string has three characters.
    EXPECT_EQ((*doc)["a"].get<std::string>(), "x\0y"s);
}

// JSON's grammar allows any number of digits and any \\u escape; a value no double or UTF-8 text can hold
// reads as null (a number) or U+FFFD (a lone surrogate), and the rest of the document is read as ever.
TEST(Json, ValuesBeyondReachDoNotSpoilTheDocument) {
    // A double reaches about 1.8e308, so a number of 5000 digits is far beyond it even without an
    // exponent.
    const std::string manyDigits(5000, '7');
    struct Case {
        std::string text;
        nlohmann::json expected;
    };
    const std::vector<Case> cases = {
        {R"({"a":1e999999,"b":"kept"})", {{"a", nullptr}, {"b", "kept"}}},
        {R"({"a":-1e400,"b":2})", {{"a", nullptr}, {"b", 2}}},
        {"{\"a\":" + manyDigits + ",\"b\":true}", {{"a", nullptr}, {"b", true}}},
        {"{\"a\":-" + manyDigits + ".5e3}", {{"a", nullptr}}},
        {R"({"a":"\ud800","b":"x\udc00y"})", {{"a", "\xef\xbf\xbd"}, {"b", "x\xef\xbf\xbdy"}}},
        {R"({"a":"\ud800\u0041"})",
         {{"a", "\xef\xbf\xbd"
                "A"}}},
        // Within reach: as nlohmann reads them.
        {R"({"a":"\ud83d\ude00"})", {{"a", "\xf0\x9f\x98\x80"}}},
        {R"({"a":1e-400,"b":1e308,"c":0e99999})", {{"a", 0.0}, {"b", 1e308}, {"c", 0.0}}},
        {R"({"a":"1e999999","b":"\\ud800"})", {{"a", "1e999999"}, {"b", "\\ud800"}}},
        {"{\"a\":" + std::string(300, '9') + "}", {{"a", std::stod(std::string(300, '9'))}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        auto doc = Json::ParseObject(c.text);
        ASSERT_TRUE(doc.has_value());
        // Compares the whole document, so the neighbours of a replaced value are checked as well.
        EXPECT_EQ(*doc, c.expected) << doc->dump();
    }
    // What is no JSON stays refused.
    for (const char* bad : {R"({"a":1e999x})", R"({"a":01e999})", R"({"a":1e})", R"({"a":"\ud8"})"})
        EXPECT_FALSE(Json::Parse(bad).has_value()) << bad;
}

TEST(Json, NestingIsLimited) {
    // The default limit is 64 levels, inclusive: 64 pass and 65 fail.
    EXPECT_TRUE(Json::Parse(Nested(64)).has_value());
    EXPECT_FALSE(Json::Parse(Nested(65)).has_value());
    EXPECT_TRUE(Json::Parse(Nested(3), Json::kDefaultMaxBytes, 3).has_value());
    EXPECT_FALSE(Json::Parse(Nested(4), Json::kDefaultMaxBytes, 3).has_value());
    // Objects count as levels like arrays: this text has four nested objects against a limit of 3.
    EXPECT_FALSE(Json::Parse(R"({"a":{"b":{"c":{}}}})", Json::kDefaultMaxBytes, 3).has_value());
    // Far deeper than any stack would take if the parse recursed.
    EXPECT_FALSE(Json::Parse(std::string(200000, '[')).has_value());
    // The brackets are balanced here, so the refusal cannot be put down to an unfinished text as
    // in the line above.
    EXPECT_FALSE(Json::Parse(Nested(100000)).has_value());
}

TEST(Json, SizeIsLimited) {
    // 98 characters and two quotes: the quotes count towards the limit, which is inclusive, so 100
    // passes and 99 fails.
    std::string text = "\"" + std::string(98, 'x') + "\""; // 100 bytes
    EXPECT_TRUE(Json::Parse(text, 100).has_value());
    EXPECT_FALSE(Json::Parse(text, 99).has_value());
    // Leading spaces before a 1 are valid JSON, so only the size can be the reason for the
    // refusal.
    EXPECT_FALSE(Json::Parse(std::string(Json::kDefaultMaxBytes + 1, ' ') + "1").has_value());
}

TEST(Json, ParseObjectWantsAnObjectAtTheTop) {
    EXPECT_TRUE(Json::ParseObject(R"({"URL":"x"})").has_value());
    // The string "{}" merely contains the text of an object and is not parsed a second time.
    for (const char* t : {"[]", "null", "3", "\"{}\"", "true", ""}) EXPECT_FALSE(Json::ParseObject(t)) << t;
}

TEST(Json, TypedGettersAnswerNulloptForMissingOrWrongTypes) {
    // The numbers sit on different sides of the integer ranges: 4000000000 is above the int
    // maximum of 2147483647 but fits 64 bits, and 18446744073709551615 fits only an unsigned
    // 64-bit integer.
    auto doc = Json::Parse(R"({"s":"text","b":true,"i":-12,"u":4000000000,"big":18446744073709551615,
        "f":2.5,"whole":3.0,"n":null,"o":{"k":1},"a":[1]})");
    ASSERT_TRUE(doc);
    const auto& j = *doc;
    EXPECT_EQ(Json::GetString(j, "s"), "text");
    EXPECT_EQ(Json::GetBool(j, "b"), true);
    EXPECT_EQ(Json::GetInt(j, "i"), -12);
    EXPECT_EQ(Json::GetInt64(j, "u"), 4000000000LL);
    EXPECT_EQ(Json::GetDouble(j, "f"), 2.5);
    EXPECT_EQ(Json::GetDouble(j, "i"), -12.0);
    EXPECT_NE(Json::GetObject(j, "o"), nullptr);
    EXPECT_NE(Json::GetArray(j, "a"), nullptr);
    // Find returns a pointer for a key whose value is null, so a caller can tell a present null
    // from an absent key; the typed getters answer nullopt for both.
    EXPECT_NE(Json::Find(j, "n"), nullptr);

    // One flag per getter, so each key is tried against all five. An integer also reads as a
    // double, but 3.0 does not read as an integer: the getters go by the stored type, not by
    // whether the value happens to be whole.
    struct Miss {
        const char* key;
        bool string, boolean, integer, integer64, number;
    };
    // true = that getter must answer nullopt for the key.
    const std::vector<Miss> misses = {
        {"absent", true, true, true, true, true}, {"n", true, true, true, true, true},
        {"s", false, true, true, true, true},     {"b", true, false, true, true, true},
        {"i", true, true, false, false, false},   {"u", true, true, true, false, false},
        {"big", true, true, true, true, false},   {"f", true, true, true, true, false},
        {"whole", true, true, true, true, false}, {"o", true, true, true, true, true},
        {"a", true, true, true, true, true},
    };
    for (const auto& m : misses) {
        SCOPED_TRACE(m.key);
        EXPECT_EQ(!Json::GetString(j, m.key).has_value(), m.string);
        EXPECT_EQ(!Json::GetBool(j, m.key).has_value(), m.boolean);
        EXPECT_EQ(!Json::GetInt(j, m.key).has_value(), m.integer);
        EXPECT_EQ(!Json::GetInt64(j, m.key).has_value(), m.integer64);
        EXPECT_EQ(!Json::GetDouble(j, m.key).has_value(), m.number);
    }
    EXPECT_EQ(Json::GetObject(j, "a"), nullptr);
    EXPECT_EQ(Json::GetArray(j, "o"), nullptr);
}

TEST(Json, GettersOnANonObjectAnswerNullopt) {
    // The array holds the string "s", yet that is an element and not a key, so the lookup must
    // still miss instead of throwing.
    for (const char* t : {"[\"s\"]", "\"s\"", "null", "1"}) {
        auto doc = Json::Parse(t);
        ASSERT_TRUE(doc) << t;
        EXPECT_FALSE(Json::GetString(*doc, "s")) << t;
        EXPECT_EQ(Json::Find(*doc, "s"), nullptr) << t;
    }
}

TEST(Json, IntegerLimitsAreExact) {
    // Each limit of a 32-bit int is paired with the value one step past it, so a getter that
    // wrapped or clamped would be caught.
    auto doc = Json::Parse(R"({"max":2147483647,"over":2147483648,"min":-2147483648,"under":-2147483649})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(Json::GetInt(*doc, "max"), std::numeric_limits<int>::max());
    EXPECT_EQ(Json::GetInt(*doc, "min"), std::numeric_limits<int>::min());
    EXPECT_FALSE(Json::GetInt(*doc, "over"));
    EXPECT_FALSE(Json::GetInt(*doc, "under"));
    EXPECT_EQ(Json::GetInt64(*doc, "over"), 2147483648LL);
}

TEST(Json, DumpIsCompactAndSurvivesInvalidUtf8) {
    nlohmann::json j = {{"LevelCompleted", 3}, {"CharacterUnlocked", {true, false}}};
    // The keys come out in alphabetical order, not in the order written, because nlohmann::json
    // keeps its objects sorted by default.
    EXPECT_EQ(Json::Dump(j), R"({"CharacterUnlocked":[true,false],"LevelCompleted":3})");
    // By default nlohmann's dump throws on a string that is not valid UTF-8. Dump must not, and
    // what it writes instead has to be JSON that Parse accepts.
    nlohmann::json bad = std::string("a\xff");
    std::string out;
    EXPECT_NO_THROW(out = Json::Dump(bad));
    EXPECT_TRUE(Json::Parse(out).has_value()) << out;
}
