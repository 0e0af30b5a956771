// What the game makes of the remote ad document: the one reader of it (size cap, parse, field rules), used by the
// overwrite at launch and by the operator's --check-remote-config alike, so the check cannot disagree with play.
#pragma once

#include "platform/services/HttpClient.h"

#include <cstdint>
#include <string>
#include <vector>

struct MonetizationData;

// One field the game reads: the value it applies and, when that is not the text as written, why.
struct RemoteAdField {
    enum class Kind { TestMode, Priority, Switch, Seconds };
    enum class Outcome {
        Taken,       // the member's text, converted
        Missing,     // no such member: the fall-back
        WrongType,   // not a JSON string (null, number, boolean, array, object): the fall-back
        UnknownText, // a string the field has no meaning for (a tier name not known, "False"): the fall-back
        OutOfRange,  // whole seconds outside 0..3600: held to the nearer bound
    };

    std::string member;
    Kind kind = Kind::Switch;
    Outcome outcome = Outcome::Missing;
    // The member's value as the document holds it (compact JSON); empty when the member is absent.
    std::string written;
    // What the game applies: 0 or 1 for test mode and switches, the priority number, whole seconds.
    int32_t value = 0;
    // What a missing member gives.
    int32_t fallBack = 0;
    // Why the value is not the text as written ("missing", "wrong type: a boolean, not a string" ...); empty
    // when taken.
    std::string why;

    bool taken() const { return outcome == Outcome::Taken; }
};

class RemoteAdReading {
public:
    enum class Verdict {
        Read,       // a JSON object: every field from its member (or its fall-back)
        NotFetched, // the fetch failed (no answer, a status other than 2xx, too large, a bad address)
        Empty,      // an empty document
        Refused,    // not a JSON object: nothing is written, the authored values stay
    };

    // Reads what the fetch brought. Any failed fetch or an empty body gives every field its fall-back.
    static RemoteAdReading Read(const HttpResponse& fetched);

    Verdict verdict = Verdict::NotFetched;
    // Why the document was not read, for every verdict but Read.
    std::string reason;
    // The fetch's last HTTP status (0 when none came) and how it failed.
    long status = 0;
    HttpError fetchError = HttpError::None;
    // Every field the game reads, in the document's declared member order; empty when refused.
    std::vector<RemoteAdField> fields;
    // Members of the document that the game does not read (a misspelt name lands here), as compact JSON text.
    std::vector<std::string> ignored;

    bool refused() const { return verdict == Verdict::Refused; }
    // Writes every field into `data`; a refused document writes nothing.
    void ApplyTo(MonetizationData& data) const;

    // The interstitial cooldown's text: whole seconds in decimal digits, held to 0..max; anything else gives 0.
    static RemoteAdField::Outcome ReadSeconds(const std::string& text, int32_t max, int32_t& seconds);
};
