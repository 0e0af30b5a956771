/*
 * Checks script words and reads them as numbers and points. The checks answer with text, where an
 * empty string means accepted.
 */
#include "platform/app/ScriptWords.h"

#include "platform/app/ScriptParser.h"

std::string script_words::Count(const Args& a, size_t min, size_t max, const char* usage) {
    if (a.size() < min || a.size() > max) return std::string("usage: ") + usage;
    return {};
}

// For example, "-2" for "seconds" gives "seconds must not be negative, got '-2'", while a word
// that is no number gets the "bad number" message instead.
std::string script_words::NonNegative(const std::string& w, const char* what) {
    double v;
    if (!ScriptParser::ParseNumber(w, v)) return std::string("bad number '") + w + "' for " + what;
    if (v < 0) return std::string(what) + " must not be negative, got '" + w + "'";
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
