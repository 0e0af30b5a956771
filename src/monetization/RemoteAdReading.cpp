/*
 * Turns the fetched remote ad configuration into one reading: a verdict on the whole document and,
 * unless it is refused, one field per known setting with its value and the reason for it. A rule
 * table drives everything: Read starts from the fall-backs and overwrites the fields whose members
 * are present, and ApplyTo copies the values into MonetizationData through the same table. Fields
 * and rules are matched by index, so both must keep the same order and length. A failed fetch or
 * an empty body yields the fall-backs, while a refused document yields no fields and leaves the
 * settings untouched.
 */
#include "monetization/RemoteAdReading.h"

#include "monetization/AdSources.h"
#include "monetization/MonetizationData.h"
#include "monetization/ServerIntegrationManager.h"
#include "platform/services/Json.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

namespace {

using Kind = RemoteAdField::Kind;
using Outcome = RemoteAdField::Outcome;

// One member of the document and the field of MonetizationData it sets (a flag or a number).
struct Rule {
    const char* member;
    Kind kind;
    int32_t fallBack;
    // Exactly one of the two member pointers is set by the macros below; ApplyTo tests this one
    // and takes the number when it is null.
    bool MonetizationData::*flag = nullptr;
    int32_t MonetizationData::*number = nullptr;
};

// The macro stringizes its argument, so the member name looked up in the document is the spelling
// of the MonetizationData field. Renaming that field also changes the name the document has to
// use.
#define HM_TESTING(name)                                                                                               \
    Rule {                                                                                                             \
#name, Kind::TestMode, 0, &MonetizationData::name, nullptr                                                     \
    }
// `slot`: the member's place in its list (0 the first), whose standard number is the fall-back.
#define HM_PRIORITY(name, slot)                                                                                        \
    Rule {                                                                                                             \
#name, Kind::Priority, AdSources::StandardPriority(slot), nullptr, &MonetizationData::name                     \
    }
#define HM_SWITCH(name)                                                                                                \
    Rule {                                                                                                             \
#name, Kind::Switch, 1, &MonetizationData::name, nullptr                                                       \
    }
#define HM_SECONDS(name)                                                                                               \
    Rule {                                                                                                             \
#name, Kind::Seconds, 0, nullptr, &MonetizationData::name                                                      \
    }

// The members in declared order with their fall-backs: test mode off, every slot its standard number (AdSources'
// order: the second network last in the interstitial and rewarded orders), every switch on, no cooldown.
const Rule kRules[] = {
    HM_TESTING(isTesting),
    HM_PRIORITY(PI1, 0),
    HM_PRIORITY(PI2, 1),
    HM_PRIORITY(PI3, 2),
    HM_PRIORITY(PI4, 3),
    HM_PRIORITY(PI5, 4),
    HM_PRIORITY(PI6, 5),
    HM_PRIORITY(PI7, 6),
    HM_PRIORITY(PB1, 0),
    HM_PRIORITY(PB2, 1),
    HM_PRIORITY(PB3, 2),
    HM_PRIORITY(PB4, 3),
    HM_PRIORITY(PB5, 4),
    HM_PRIORITY(PB6, 5),
    HM_PRIORITY(PR1, 0),
    HM_PRIORITY(PR2, 1),
    HM_PRIORITY(PR3, 2),
    HM_PRIORITY(PR4, 3),
    HM_PRIORITY(PR5, 4),
    HM_PRIORITY(PR6, 5),
    HM_PRIORITY(PR7, 6),
    HM_PRIORITY(PBB1, 0),
    HM_PRIORITY(PBB2, 1),
    HM_PRIORITY(PBB3, 2),
    HM_PRIORITY(PBB4, 3),
    HM_PRIORITY(PBB5, 4),
    HM_PRIORITY(PBB6, 5),
    HM_SWITCH(PlayBtnInt),
    HM_SWITCH(LevelBtnInt),
    HM_SWITCH(CompleteInt),
    HM_SWITCH(FailInt),
    HM_SWITCH(PauseBtnInt),
    HM_SWITCH(HomeBtnInt),
    HM_SWITCH(ExitBtnInt),
    HM_SWITCH(RewardedVideo),
    HM_SWITCH(AppOpen),
    HM_SECONDS(InterstitialCooldown),
    HM_SWITCH(FirstSceneB),
    HM_SWITCH(MainMenuB),
    HM_SWITCH(SettingB),
    HM_SWITCH(InfoB),
    HM_SWITCH(ExitB),
    HM_SWITCH(StoreB),
    HM_SWITCH(LoadingB),
    HM_SWITCH(LevelSelectionB),
    HM_SWITCH(ModeSelectionB),
    HM_SWITCH(CharacterSelectionB),
    HM_SWITCH(GarageSelectionB),
    HM_SWITCH(GamePlayB),
    HM_SWITCH(PauseB),
    HM_SWITCH(CompleteB),
    HM_SWITCH(FailB),
    HM_SWITCH(WatchVideoB),
    HM_SWITCH(OtherSceneB),
    HM_SWITCH(FirstSceneBB),
    HM_SWITCH(SettingBB),
    HM_SWITCH(InfoBB),
    HM_SWITCH(ExitBB),
    HM_SWITCH(StoreBB),
    HM_SWITCH(LoadingBB),
    HM_SWITCH(LevelSelectionBB),
    HM_SWITCH(ModeSelectionBB),
    HM_SWITCH(CharacterSelectionBB),
    HM_SWITCH(GarageSelectionBB),
    HM_SWITCH(PauseBB),
    HM_SWITCH(CompleteBB),
    HM_SWITCH(FailBB),
    HM_SWITCH(WatchVideoBB),
    HM_SWITCH(OtherSceneBB),
};

#undef HM_TESTING
#undef HM_PRIORITY
#undef HM_SWITCH
#undef HM_SECONDS

// Nesting beyond this is no ad configuration; such a document is refused like any non-object.
constexpr int kMaxDepth = 16;
// No text converts to this priority: the conversion answering it means the name is not known.
constexpr int32_t kNotAName = std::numeric_limits<int32_t>::min();

// Records only the outcome and its reason. The field's value is not touched, so the caller must
// have put the wanted value there already.
void FallBack(RemoteAdField& field, Outcome outcome, std::string why) {
    field.outcome = outcome;
    field.why = std::move(why);
}

// The field from the member's text, by the game's own conversions.
void Convert(const Rule& rule, const std::string& text, RemoteAdField& field) {
    using S = ServerIntegrationManager;
    // The match is exact: "True" or " true" is reported as unknown text, although the value
    // remains whatever the game's conversion answered for it.
    const bool trueOrFalse = text == "true" || text == "false";
    field.outcome = Outcome::Taken;
    // Each field starts with the reason "missing"; it no longer holds once the member has been
    // found.
    field.why.clear();
    switch (rule.kind) {
    case Kind::TestMode:
        field.value = S::IsTestingCheckSetFromServer(text) ? 1 : 0;
        if (!trueOrFalse) FallBack(field, Outcome::UnknownText, "not \"true\" or \"false\"");
        break;
    case Kind::Switch:
        field.value = S::ChecksSetFromServer(text) ? 1 : 0;
        if (!trueOrFalse) FallBack(field, Outcome::UnknownText, "not \"true\" or \"false\"");
        break;
    case Kind::Priority: {
        const int32_t priority = S::PrioritySetFromServer(text, kNotAName);
        // The sentinel must not reach the field, since ApplyTo would write it as a real priority.
        // An unknown name in PI2, for example, gives StandardPriority(1), that slot's standard
        // number.
        field.value = priority == kNotAName ? rule.fallBack : priority;
        if (priority == kNotAName) FallBack(field, Outcome::UnknownText, "unknown tier name");
        break;
    }
    case Kind::Seconds: {
        const Outcome outcome = RemoteAdReading::ReadSeconds(text, S::kMaxInterstitialCooldown, field.value);
        if (outcome == Outcome::UnknownText) FallBack(field, outcome, "not whole seconds");
        // The value is already clamped here: a negative text was set to 0 and one above the cap to
        // the cap, so a value of 0 tells which end was passed.
        if (outcome == Outcome::OutOfRange)
            FallBack(field, outcome,
                     field.value == 0 ? "out of range: below 0"
                                      : "out of range: more than " + std::to_string(S::kMaxInterstitialCooldown));
        break;
    }
    }
}

// Builds one field per rule in table order, each as if its member were absent. Read overwrites
// what it finds, so whatever it skips keeps its fall-back and the reason "missing".
std::vector<RemoteAdField> AllFallBacks() {
    std::vector<RemoteAdField> fields;
    for (const Rule& rule : kRules) {
        RemoteAdField field;
        field.member = rule.member;
        field.kind = rule.kind;
        field.fallBack = field.value = rule.fallBack;
        field.why = "missing";
        fields.push_back(std::move(field));
    }
    return fields;
}

// For values that are not strings: a string would fall through to "an object". Read calls it only
// after is_string has failed.
const char* TypeName(const nlohmann::json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "a boolean";
    if (value.is_number()) return "a number";
    if (value.is_array()) return "an array";
    return "an object";
}

// Walks a refused text without building it, for why it was refused: the parser's complaint, the kind of value
// at the top, and how deep it nests.
class RefusalProbe : public nlohmann::json::json_sax_t {
public:
    std::string error;
    std::string top;
    int depth = 0;
    int deepest = 0;

    bool null() override { return Value("null"); }
    bool boolean(bool) override { return Value("a boolean"); }
    bool number_integer(number_integer_t) override { return Value("a number"); }
    bool number_unsigned(number_unsigned_t) override { return Value("a number"); }
    bool number_float(number_float_t, const string_t&) override { return Value("a number"); }
    bool string(string_t&) override { return Value("a string"); }
    bool binary(binary_t&) override { return Value("binary data"); }
    bool start_object(std::size_t) override { return Open("an object"); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open("an array"); }
    bool end_array() override { return Close(); }
    // Returning false stops the walk at the first error. By then the top kind may already be set,
    // as in a truncated {"a": so RefusalReason has to look at the error before the kind.
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        error = e.what();
        return false;
    }

private:
    // Only the first value seen names the top, because every later one finds it set. For [{"a":1}]
    // the top stays "an array" and the deepest level is 2.
    bool Value(const char* kind) {
        if (top.empty()) top = kind;
        return true;
    }
    bool Open(const char* kind) {
        // Containers go through Value before the depth rises, so an outer object or array counts
        // as the top value and not the first scalar inside it.
        Value(kind);
        deepest = std::max(deepest, ++depth);
        return true;
    }
    bool Close() {
        --depth;
        return true;
    }
};

// Outside text goes into a line of the operator's terminal: control and non-ASCII bytes are shown as '?'.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return text;
}

// Why a text is no JSON object, as near as the parser can tell.
std::string RefusalReason(const std::string& text) {
    // The checks run from cheap to costly, and the first that applies gives the reason. An
    // oversized text is never walked by the probe.
    if (text.size() > ServerIntegrationManager::kMaxBytes)
        return "larger than " + std::to_string(ServerIntegrationManager::kMaxBytes) + " bytes";
    if (text.find('\0') != std::string::npos) return "not JSON: it holds a NUL byte";
    RefusalProbe probe;
    // As the reader saw it: a number beyond a double's range is no reason to refuse.
    nlohmann::json::sax_parse(Json::Tolerant(text), &probe);
    if (!probe.error.empty()) return "not JSON: " + Printable(probe.error);
    if (probe.top != "an object") return "not a JSON object but " + probe.top;
    if (probe.deepest > kMaxDepth) return "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    // Reached when the probe finds no cause of its own although the document was refused.
    return "not a JSON object";
}

bool IsMember(const std::string& name) {
    return std::any_of(std::begin(kRules), std::end(kRules), [&](const Rule& r) { return name == r.member; });
}

} // namespace

// Accepts an optional minus and then decimal digits only: "007" is 7, while "", "+5", " 5" and
// "5.0" are unknown text with 0 seconds. The cap must not be negative, since the comparison casts
// it to unsigned and would turn it into a huge limit.
RemoteAdField::Outcome RemoteAdReading::ReadSeconds(const std::string& text, int32_t max, int32_t& seconds) {
    seconds = 0;
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    // from_chars stops at the first non-digit and would read "12x" as 12, so the whole text is
    // checked beforehand.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Outcome::UnknownText;
    const bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    // "-0" is taken as 0, whereas "-5" is out of range; both leave seconds at the 0 set on entry.
    if (negative) return zero ? Outcome::Taken : Outcome::OutOfRange;
    // A run of digits too long for any integer is still a number, and past the cap.
    uint64_t value = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Twenty nines overflow 64 bits and set the error code, which is handled like any number above
    // the cap: seconds becomes the cap. Past this test the value fits in int32_t, so the cast
    // below loses nothing.
    if (r.ec != std::errc() || value > static_cast<uint64_t>(max)) {
        seconds = max;
        return Outcome::OutOfRange;
    }
    seconds = static_cast<int32_t>(value);
    return Outcome::Taken;
}

RemoteAdReading RemoteAdReading::Read(const HttpResponse& fetched) {
    RemoteAdReading reading;
    reading.status = fetched.status;
    reading.fetchError = fetched.errorKind;
    if (!fetched.ok) {
        reading.verdict = Verdict::NotFetched;
        reading.reason = fetched.error.empty() ? "the fetch failed" : "the fetch failed (" + fetched.error + ")";
        reading.fields = AllFallBacks();
        return reading;
    }
    // Tested before parsing, because an empty text is not JSON and would otherwise be refused. The
    // difference matters: this verdict applies the fall-backs, a refusal changes nothing.
    if (fetched.body.empty()) {
        reading.verdict = Verdict::Empty;
        reading.reason = "the document is empty";
        reading.fields = AllFallBacks();
        return reading;
    }
    auto document = Json::Parse(fetched.body, ServerIntegrationManager::kMaxBytes, kMaxDepth);
    if (!document || !document->is_object()) {
        reading.verdict = Verdict::Refused;
        reading.reason = "the document is " + RefusalReason(fetched.body);
        // The fields stay empty here on purpose of the verdict: nothing from a refused document,
        // not even a fall-back, is to be applied.
        return reading;
    }

    reading.verdict = Verdict::Read;
    reading.fields = AllFallBacks();
    for (std::size_t i = 0; i < reading.fields.size(); ++i) {
        RemoteAdField& field = reading.fields[i];
        const nlohmann::json* value = Json::Find(*document, field.member);
        // An absent member keeps its fall-back, so {} is a valid document in which every setting
        // is "missing".
        if (value == nullptr) continue;
        field.written = Json::Dump(*value);
        if (!value->is_string()) {
            // Only strings are converted. A bare 3 for PI1 keeps the fall-back and reads "wrong
            // type: a number, not a string"; a bare true for a switch is turned down the same way.
            FallBack(field, Outcome::WrongType, std::string("wrong type: ") + TypeName(*value) + ", not a string");
            continue;
        }
        // The field at i was built from the rule at i, which is why the loop runs by index.
        Convert(kRules[i], value->get<std::string>(), field);
    }
    // Unknown members do not affect the verdict; their names are only collected, so a misspelt
    // setting shows up here while the real one reads "missing".
    for (const auto& [name, value] : document->items())
        if (!IsMember(name)) reading.ignored.push_back(Json::Dump(name));
    return reading;
}

// Overwrites every setting in the table, fall-backs included, so values that were in data before
// do not survive a reading that was not refused.
void RemoteAdReading::ApplyTo(MonetizationData& data) const {
    if (refused()) return;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Rule& rule = kRules[i];
        if (rule.flag)
            data.*rule.flag = fields[i].value != 0;
        else
            data.*rule.number = fields[i].value;
    }
}
