/*
 * Checks and reads a command's words on top of ScriptParser's strict number parsing: the checks
 * return an empty string for a good word, while Num and Point read without reporting.
 */
#include "platform/app/ScriptWords.h"

#include "platform/app/RunLimits.h"
#include "platform/app/ScriptParser.h"

// Both bounds are included: with min 1 and max 2, one or two words pass.
std::string script_words::Count(const Args& a, size_t min, size_t max, const char* usage) {
    if (a.size() < min || a.size() > max) return std::string("usage: ") + usage;
    return {};
}

std::string script_words::NonNegative(const std::string& w, const char* what) {
    double v;
    if (!ScriptParser::ParseNumber(w, v)) return std::string("bad number '") + w + "' for " + what;
    if (v < 0) return std::string(what) + " must not be negative, got '" + w + "'";
    return {};
}

std::string script_words::Duration(const std::string& w, const char* what) {
    // This must come first, so that Num below reads a word known to parse. The limit itself
    // passes.
    if (auto e = NonNegative(w, what); !e.empty()) return e;
    if (Num(w) > RunLimits::kMaxSeconds)
        return std::string(what) + " of '" + w + "' seconds is longer than any run (at most 86400, a day)";
    return {};
}

std::string script_words::Number(const std::string& w, const char* what) {
    double v;
    if (!ScriptParser::ParseNumber(w, v)) return std::string("bad number '") + w + "' for " + what;
    return {};
}

double script_words::Num(const std::string& w) {
    double v = 0;
    ScriptParser::ParseNumber(w, v);
    return v;
}

Vector2 script_words::Point(const std::string& x, const std::string& y) {
    return Vector2(static_cast<float>(Num(x)), static_cast<float>(Num(y)));
}
