/*
 * Turns the reading of a remote ad document into a listing for the operator and an exit code. Run
 * chooses the source by its text alone: an address goes through ServerIntegrationManager's fetch,
 * while a path goes through ReadFile, which presents the file's bytes as an HttpResponse so that
 * RemoteAdReading can take either. Print then writes the fields through Line, tallies their
 * outcomes and derives the exit code from the tally. No state is kept between calls.
 */
#include "monetization/RemoteConfigCheck.h"

#include "monetization/ServerIntegrationManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace RemoteConfigCheck {

namespace {

using Outcome = RemoteAdField::Outcome;

std::string ValueText(const RemoteAdField& field) {
    switch (field.kind) {
    case RemoteAdField::Kind::TestMode: return field.value ? "on (test ads)" : "off";
    case RemoteAdField::Kind::Switch: return field.value ? "on" : "off";
    case RemoteAdField::Kind::Priority: return std::to_string(field.value);
    case RemoteAdField::Kind::Seconds: return std::to_string(field.value) + " s";
    }
    // Reached only if the kind holds no named enumerator. With no default case, a compiler can
    // warn when a new Kind is added without a text here.
    return {};
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Taken: return "taken";
    case Outcome::Missing: return "missing";
    case Outcome::WrongType: return "wrong type";
    case Outcome::UnknownText: return "unknown text";
    case Outcome::OutOfRange: return "out of range";
    }
    return "?";
}

// A long value is cut: the line is for reading, the document is at hand.
std::string Shortened(const std::string& text) {
    constexpr std::size_t kMax = 60;
    // The three dots count towards the limit: a text of 61 characters becomes its first 57 plus
    // "...", 60 in all.
    return text.size() <= kMax ? text : text.substr(0, kMax - 3) + "...";
}

// Pads but never cuts. A text as wide as the column, such as "InterstitialCooldown" at 20, still
// gets one space, so columns cannot run together.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text + ' ';
}

void Line(std::ostream& out, const RemoteAdField& field) {
    std::string detail;
    if (!field.written.empty()) detail = Shortened(field.written);
    // A missing member has no written text, so its reason stands alone; otherwise the reason
    // follows the written value after a colon.
    if (!field.taken()) detail += (detail.empty() ? "" : ": ") + field.why;
    out << Padded(field.member, 20) << Padded(field.taken() ? "taken" : "fall-back", 9) << Padded(ValueText(field), 14)
        << detail << '\n';
}

} // namespace

HttpResponse ReadFile(const std::string& path) {
    HttpResponse r;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.errorKind = HttpError::InvalidRequest;
        r.error = "cannot read '" + path + "': " + std::strerror(errno);
        return r;
    }
    // One byte past the cap is enough to know the fetch would have stopped.
    const std::size_t cap = ServerIntegrationManager::kMaxBytes;
    std::string body(cap + 1, '\0');
    in.read(body.data(), static_cast<std::streamsize>(body.size()));
    // A file shorter than the buffer ends the read with eofbit and failbit set, which is the
    // normal case here. Only badbit means a real read error.
    if (in.bad()) {
        r.errorKind = HttpError::Other;
        r.error = "cannot read '" + path + "'";
        return r;
    }
    body.resize(static_cast<std::size_t>(in.gcount()));
    // A file of exactly 262144 bytes passes; one more byte makes it too large.
    if (body.size() > cap) {
        r.errorKind = HttpError::TooLarge;
        r.error = "too large: the file is over " + std::to_string(cap) + " bytes";
        return r;
    }
    r.ok = true;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

int Print(const RemoteAdReading& reading, std::ostream& out) {
    using Verdict = RemoteAdReading::Verdict;
    if (reading.verdict != Verdict::Read) {
        out << "refused: " << reading.reason << '\n';
        if (reading.refused())
            out << "the game keeps its authored ad settings and logs \"Remote ad configuration is not a JSON object; "
                   "the authored ad settings stay\"\n";
        else
            out << "the game applies every fall-back: test mode off, the standard order, every switch on, no "
                   "cooldown\n";
        return kRefused;
    }

    std::map<Outcome, int> counts;
    for (const RemoteAdField& field : reading.fields) {
        Line(out, field);
        counts[field.outcome]++;
    }
    // Indexing the map creates a zero for an outcome that never occurred, so the counts need no
    // check for presence.
    const int taken = counts[Outcome::Taken];
    const int fallBacks = static_cast<int>(reading.fields.size()) - taken;
    out << reading.fields.size() << " fields: " << taken << " taken as written, " << fallBacks << " fall back";
    std::string why;
    // The list fixes the order of the reasons. With 10 fields, 2 missing and 1 out of range, the
    // line reads "10 fields: 7 taken as written, 3 fall back (2 missing, 1 out of range)".
    for (Outcome o : {Outcome::Missing, Outcome::WrongType, Outcome::UnknownText, Outcome::OutOfRange})
        if (counts[o] > 0) why += (why.empty() ? "" : ", ") + std::to_string(counts[o]) + " " + OutcomeName(o);
    out << (why.empty() ? "" : " (" + why + ")") << '\n';
    if (!reading.ignored.empty()) {
        out << "ignored, the game reads no member of this name:";
        for (const std::string& name : reading.ignored) out << ' ' << Shortened(name);
        out << '\n';
    }
    // Ignored members are printed but do not affect the exit code.
    return fallBacks == 0 ? kAllTaken : kSomeFallBack;
}

int Run(const std::string& source, std::ostream& out) {
    // A default-constructed manager is enough: ReadFrom never touches MData, and it makes its own
    // client when none is set.
    if (source.find("://") != std::string::npos) return Print(ServerIntegrationManager().ReadFrom(source), out);
    HttpResponse file = ReadFile(source);
    // An oversized file goes on to Print, because the game would meet the same failure in a fetch.
    // A file that cannot be read says nothing about the game, so only its error is shown.
    if (!file.ok && file.errorKind != HttpError::TooLarge) {
        out << file.error << '\n';
        return kRefused;
    }
    return Print(RemoteAdReading::Read(file), out);
}

} // namespace RemoteConfigCheck
