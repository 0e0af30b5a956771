// The field-by-field reading of the remote ad document: for each kind of member, the value applied and why it is
// not the text as written; why a document is refused; and that what the reading says is what the game writes.
#include "monetization/RemoteAdReading.h"
#include "monetization/MonetizationData.h"
#include "monetization/ServerIntegrationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "support/GameReset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using Outcome = RemoteAdField::Outcome;
using Verdict = RemoteAdReading::Verdict;

// The ok flag and the 200 status stand for a fetch that succeeded, so what Read makes of the
// response depends on the body alone. The failed fetch further down is built by hand instead.
HttpResponse Fetched(std::string body) {
    HttpResponse r;
    r.ok = true;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

// Returns a reference into reading.fields, so the reading must outlive it: pass a named reading,
// not a temporary. An unknown member throws with its name, which fails the test at once instead of
// comparing against a made-up field.
const RemoteAdField& FieldOf(const RemoteAdReading& reading, const std::string& member) {
    for (const RemoteAdField& f : reading.fields)
        if (f.member == member) return f;
    throw std::runtime_error("no field " + member);
}

// Ignores the request and its options and answers with the stored document, so the component's URL
// is not contacted.
class AnswerHttp : public HttpClient {
public:
    explicit AnswerHttp(std::string body) : body_(std::move(body)) {}
    HttpResponse Send(const HttpRequest&, const HttpOptions&) override { return Fetched(body_); }

private:
    std::string body_;
};

} // namespace

TEST(RemoteAdReading, EachFieldSaysTheValueItAppliesAndWhyItIsNotTheTextAsWritten) {
    struct Case {
        const char* member;
        nlohmann::json written; // discarded: the member is absent
        Outcome outcome;
        // One number holds the three kinds of value: 0 or 1 for a switch, 0 to 6 for a tier, and
        // seconds for the cooldown.
        int32_t value;
        const char* why;
    };
    // A discarded value is the JSON library's mark for "no value at all". It has to differ from
    // null, because a member written as null is a wrong type (the GamePlayB row) while an absent
    // one is missing (the PBB6 row).
    const nlohmann::json absent(nlohmann::json::value_t::discarded);
    const Case cases[] = {
        {"isTesting", "true", Outcome::Taken, 1, ""},
        {"isTesting", "false", Outcome::Taken, 0, ""},
        {"isTesting", "True", Outcome::UnknownText, 0, "not \"true\" or \"false\""},
        {"isTesting", true, Outcome::WrongType, 0, "wrong type: a boolean, not a string"},
        {"PI1", "Unity", Outcome::Taken, 0, ""},
        {"PI3", "SimpleLow", Outcome::Taken, 6, ""},
        {"PI2", "SuperHihg", Outcome::UnknownText, 2, "unknown tier name"},
        {"PR7", "unity", Outcome::UnknownText, 0, "unknown tier name"},
        {"PB4", 1, Outcome::WrongType, 4, "wrong type: a number, not a string"},
        {"PBB6", absent, Outcome::Missing, 6, "missing"},
        {"PauseBtnInt", "false", Outcome::Taken, 0, ""},
        {"PauseBtnInt", "False", Outcome::UnknownText, 1, "not \"true\" or \"false\""},
        {"GamePlayB", nullptr, Outcome::WrongType, 1, "wrong type: null, not a string"},
        {"FailBB", nlohmann::json::array({"false"}), Outcome::WrongType, 1, "wrong type: an array, not a string"},
        {"AppOpen", nlohmann::json::object(), Outcome::WrongType, 1, "wrong type: an object, not a string"},
        {"InterstitialCooldown", "60", Outcome::Taken, 60, ""},
        {"InterstitialCooldown", "0060", Outcome::Taken, 60, ""},
        {"InterstitialCooldown", "3600", Outcome::Taken, 3600, ""},
        {"InterstitialCooldown", "-0", Outcome::Taken, 0, ""},
        {"InterstitialCooldown", "3601", Outcome::OutOfRange, 3600, "out of range: more than 3600"},
        {"InterstitialCooldown", "99999999999999999999999", Outcome::OutOfRange, 3600, "out of range: more than 3600"},
        {"InterstitialCooldown", "-5", Outcome::OutOfRange, 0, "out of range: below 0"},
        {"InterstitialCooldown", "60.5", Outcome::UnknownText, 0, "not whole seconds"},
        {"InterstitialCooldown", "+60", Outcome::UnknownText, 0, "not whole seconds"},
        {"InterstitialCooldown", 60, Outcome::WrongType, 0, "wrong type: a number, not a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + (c.written.is_discarded() ? "absent" : c.written.dump()));
        // PI5 is in the document of each row and no row tests it, so a bad member can be seen to
        // leave its neighbour alone.
        nlohmann::json doc = {{"PI5", "SimpleMed"}};
        if (!c.written.is_discarded()) doc[c.member] = c.written;
        const RemoteAdReading reading = RemoteAdReading::Read(Fetched(doc.dump()));
        // This must be an ASSERT: a refused reading has no fields, and FieldOf would then throw
        // instead of showing the wrong verdict.
        ASSERT_EQ(reading.verdict, Verdict::Read);
        const RemoteAdField& f = FieldOf(reading, c.member);
        EXPECT_EQ(f.outcome, c.outcome);
        EXPECT_EQ(f.value, c.value);
        EXPECT_EQ(f.why, c.why);
        // The reading keeps the member as JSON text, quotes included, so the string "60" and the
        // number 60 stay distinguishable. An absent member leaves it empty.
        EXPECT_EQ(f.written, c.written.is_discarded() ? "" : c.written.dump());
        // The member beside it is read as ever.
        EXPECT_TRUE(FieldOf(reading, "PI5").taken());
        // 5 is the number of SimpleMed but also PI5's fall-back, so the value needs the taken()
        // check above to show that the text was really read.
        EXPECT_EQ(FieldOf(reading, "PI5").value, 5);
    }
}

TEST(RemoteAdReading, EveryMemberIsReadInDeclaredOrderAndUnknownOnesAreListed) {
    const RemoteAdReading reading =
        RemoteAdReading::Read(Fetched(R"({"PlayBtnlnt":"true","PI1":"Unity","pi2":"Unity","PlayBtnInt":"false"})"));
    const auto& names = ServerIntegrationManager::ServerDataAds::MemberNames();
    // The loop below uses one index for both lists, so unequal lengths have to end the test here.
    ASSERT_EQ(reading.fields.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(reading.fields[i].member, names[i]);
    // Names are matched exactly: "PlayBtnlnt" has a small l where the member has a capital I, and
    // "pi2" differs in case. Both are listed with their quotes, and the empty reason shows that
    // unknown names do not get a document refused.
    EXPECT_EQ(reading.ignored, (std::vector<std::string>{"\"PlayBtnlnt\"", "\"pi2\""}));
    EXPECT_TRUE(reading.reason.empty());
}

TEST(RemoteAdReading, ADocumentNotToBeReadSaysWhy) {
    struct Case {
        HttpResponse fetched;
        Verdict verdict;
        const char* reason;
    };
    HttpResponse notFound;
    notFound.status = 404;
    notFound.error = "HTTP status 404";
    notFound.errorKind = HttpError::Status;
    std::string deep;
    // Seventeen objects one inside the other, one more than the limit: 17 openings of 5
    // characters, the 1, and 17 closing braces make 103 characters.
    for (int i = 0; i < 17; ++i) deep += "{\"a\":";
    deep += "1" + std::string(17, '}');
    // Dropping the first opening (5 characters) and the last brace leaves 97 of the 103
    // characters: 16 openings, the 1 and 16 braces, exactly at the limit.
    std::string sixteen = deep.substr(5, deep.size() - 6);
    // The NUL row passes its length, 17, because a plain C string would end at the NUL: 15
    // characters of valid JSON, the NUL and the x. In the last row the padding is spaces, which
    // JSON allows between tokens, so size is the one reason to refuse it.
    const Case cases[] = {
        {notFound, Verdict::NotFetched, "the fetch failed (HTTP status 404)"},
        {Fetched(""), Verdict::Empty, "the document is empty"},
        {Fetched("[{\"PI1\":\"Unity\"}]"), Verdict::Refused, "the document is not a JSON object but an array"},
        {Fetched("null"), Verdict::Refused, "the document is not a JSON object but null"},
        {Fetched("\"PI1\""), Verdict::Refused, "the document is not a JSON object but a string"},
        {Fetched(deep), Verdict::Refused, "the document is nested deeper than 16 levels"},
        {Fetched(std::string("{\"PI1\":\"Unity\"}\0x", 17)), Verdict::Refused,
         "the document is not JSON: it holds a NUL byte"},
        {Fetched("{\"PI1\":" + std::string(ServerIntegrationManager::kMaxBytes, ' ') + "\"Unity\"}"), Verdict::Refused,
         "the document is larger than 262144 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const RemoteAdReading reading = RemoteAdReading::Read(c.fetched);
        EXPECT_EQ(reading.verdict, c.verdict);
        EXPECT_EQ(reading.reason, c.reason);
        // A refused document has nothing to apply; a failed fetch and an empty one give every fall-back.
        EXPECT_EQ(reading.fields.size(), c.verdict == Verdict::Refused ? 0u : 69u);
        // Runs for the failed fetch and the empty document; a refused one has no fields to loop
        // over.
        for (const RemoteAdField& f : reading.fields) EXPECT_EQ(f.outcome, Outcome::Missing) << f.member;
    }
    // Sixteen levels are still a document.
    EXPECT_EQ(RemoteAdReading::Read(Fetched(sixteen)).verdict, Verdict::Read);
    // The parser's own complaint names the place.
    const RemoteAdReading truncated = RemoteAdReading::Read(Fetched(R"({"PI1":"Unity","PI2":"Sup)"));
    EXPECT_EQ(truncated.verdict, Verdict::Refused);
    EXPECT_NE(truncated.reason.find("not JSON: "), std::string::npos) << truncated.reason;
    // The text breaks off after 25 characters, so the parser meets the end of input at column 26.
    // Both checks look for a part of the reason, as the rest is the library's own wording.
    EXPECT_NE(truncated.reason.find("column 26"), std::string::npos) << truncated.reason;
}

// What the reading reports is what the overwrite at launch writes, field by field.
TEST(RemoteAdReading, TheGameWritesWhatTheReadingReports) {
    hm_test::ResetGameState();
    const std::string document =
        R"({"isTesting":"True","PI1":"SimpleLow","PI2":"SuperHihg","PR7":"UltraHigh","PBB3":3,"ExitBtnInt":"false",)"
        R"("FailB":"false","PauseBB":"False","InterstitialCooldown":"99999","WatchVideoBB":"false","Extra":"x"})";
    // Both switches start opposite to what the document should give (test mode falls back to off,
    // ExitBtnInt is read as false), so a launch that wrote nothing would show.
    MonetizationData written;
    written.isTesting = true;
    written.ExitBtnInt = true;
    // The component gets its URL, target and client here, before it does its work. The URL must
    // not be empty, since an empty one is not fetched, but AnswerHttp supplies the answer.
    SceneManager::RegisterScene("Boot", [&](Scene&) {
        auto& c = GameObject::Create("ServerIntegrationManager").AddComponent<ServerIntegrationManager>();
        c.URL = "http://unused.invalid/";
        c.MData = &written;
        c.SetHttpClient(std::make_shared<AnswerHttp>(document));
    });
    SceneManager::LoadFirstScene();

    const RemoteAdReading reading = RemoteAdReading::Read(Fetched(document));
    const nlohmann::json game = written.ToJson();
    ASSERT_EQ(game.size(), reading.fields.size());
    // Counts the members that took their fall-back. "Extra" is no member of the game's and so is
    // not counted. PBB3 is: the number 3 equals its fall-back but is not text.
    int fellBack = 0;
    for (const RemoteAdField& f : reading.fields) {
        SCOPED_TRACE(f.member);
        const nlohmann::json& value = game.at(f.member);
        // Switches are booleans in the game's JSON and 0 or 1 in the reading, so they are turned
        // into numbers before the comparison.
        EXPECT_EQ(value.is_boolean() ? static_cast<int32_t>(value.get<bool>()) : value.get<int32_t>(), f.value);
        fellBack += f.taken() ? 0 : 1;
    }
    // Five of the ten members are taken; the misspelt tier, the number, both capitalised texts and the cooldown
    // fall back, like every absent member.
    EXPECT_EQ(fellBack, 69 - 5);
    // The scene's lambda and the component's MData refer to locals of this test, so the state is
    // reset while those still exist.
    hm_test::ResetGameState();
}
