/*
 * Parses JSON from outside within limits and reads typed members from the result. Parse checks
 * size and NUL bytes first, has Tolerant rewrite the numbers and surrogate escapes that would
 * spoil the whole document, and then runs nlohmann's parser with a callback that limits nesting.
 * The getters go through Find, so a wrong container, a missing key and a wrong type all end in an
 * empty result. Nothing is stored between calls; pointers returned by Find, GetObject and GetArray
 * point into the caller's value and last only as long as it stays unchanged.
 */
#include "platform/services/Json.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {
// Thrown by the depth callback to leave the parser, and caught in Parse. It derives from nothing,
// so only the catch-all there takes it.
struct TooDeep {};

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads four hex digits at a position, so "00e9" gives 233. It returns false when the text is too
// short or a character is no hex digit; value may then hold a partial result and must not be used.
bool Hex4(std::string_view text, std::size_t at, unsigned& value) {
    if (at + 4 > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        char c = text[i];
        unsigned d = Digit(c)                 ? c - '0'
                     : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                     : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                              : 16;
        if (d > 15) return false;
        value = value * 16 + d;
    }
    return true;
}

// A number token (JSON's grammar) too large for a double. One that is too small reads as 0 and stays; one
// that is no number at all stays too, for the parser to refuse.
bool Overflows(std::string_view token) {
    std::size_t i = token.empty() || token[0] != '-' ? 0 : 1;
    const std::size_t intStart = i;
    while (i < token.size() && Digit(token[i])) ++i;
    const std::string_view whole = token.substr(intStart, i - intStart);
    // JSON requires a digit before the point and forbids a leading zero such as "01". Returning
    // false leaves the token as it is.
    if (whole.empty() || (whole.size() > 1 && whole[0] == '0')) return false;
    std::string_view fraction;
    if (i < token.size() && token[i] == '.') {
        const std::size_t start = ++i;
        while (i < token.size() && Digit(token[i])) ++i;
        fraction = token.substr(start, i - start);
        if (fraction.empty()) return false;
    }
    long long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        bool negative = i < token.size() && token[i] == '-';
        if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
        const std::size_t start = i;
        // The exponent is capped at a billion so that a long row of digits cannot overflow the
        // arithmetic; that is already far beyond a double's range.
        for (; i < token.size() && Digit(token[i]); ++i)
            exponent = std::min<long long>(exponent * 10 + (token[i] - '0'), 1'000'000'000);
        if (i == start) return false;
        if (negative) exponent = -exponent;
    }
    if (i != token.size()) return false;
    double value = 0;
    // from_chars gives the same error for numbers too large and too close to zero, so the rest of
    // the function works out which it was.
    if (std::from_chars(token.data(), token.data() + token.size(), value).ec != std::errc::result_out_of_range)
        return false;
    // Out of range either way: too large when the leading digit stands at a place above the units.
    const std::size_t leadingZeros = whole.find_first_not_of('0');
    long long place = 0;
    if (leadingZeros != std::string_view::npos) {
        // The place is the leading digit's power of ten: 0 for "1", 2 for "123". For "1e400" the
        // sum is 0 + 400, above 0, so it is too large; for "1e-400" it is -400, so it stays.
        place = static_cast<long long>(whole.size() - leadingZeros) - 1;
    } else {
        const std::size_t first = fraction.find_first_not_of('0');
        if (first == std::string_view::npos) return false;
        // With a zero whole part the first nonzero decimal counts: "0.0001e400" has it at index 3,
        // giving place -4 and a sum of 396, too large.
        place = -static_cast<long long>(first) - 1;
    }
    return place + exponent > 0;
}
} // namespace

// Copies the text in one pass, keeping track of whether it is inside a string, so digits in
// strings are left alone and escapes are looked at only there. It does not validate: broken input
// passes through for the parser to refuse. Neither rewriting lengthens the text, so the space
// reserved is enough.
std::string Json::Tolerant(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            out += c;
            for (++i; i < text.size();) {
                const char s = text[i];
                if (s == '"') {
                    out += text[i++];
                    break;
                }
                if (s != '\\') {
                    out += text[i++];
                    continue;
                }
                unsigned unit = 0;
                if (i + 1 < text.size() && text[i + 1] == 'u' && Hex4(text, i + 2, unit) && unit >= 0xD800 &&
                    unit <= 0xDFFF) {
                    unsigned low = 0;
                    const bool paired = unit <= 0xDBFF && i + 12 <= text.size() && text[i + 6] == '\\' &&
                                        text[i + 7] == 'u' && Hex4(text, i + 8, low) && low >= 0xDC00 && low <= 0xDFFF;
                    if (paired) {
                        out.append(text.substr(i, 12));
                        i += 12;
                    } else {
                        out += "\\uFFFD";
                        i += 6;
                    }
                    continue;
                }
                // Any other escape goes through whole, so an escaped quote does not end the string here.
                out.append(text.substr(i, 2));
                // For a backslash at the very end of the text this steps past the end; substr has
                // copied just the one character, and both loops compare with less-than, so they
                // stop.
                i += 2;
            }
            continue;
        }
        if (c == '-' || Digit(c)) {
            // Takes every character that can occur in a number, even in a senseless order.
            // Something like "1-2" is then one token that Overflows rejects as no number, and it
            // reaches the parser unchanged.
            std::size_t end = i;
            while (end < text.size() &&
                   (Digit(text[end]) || std::string_view("+-.eE").find(text[end]) != std::string_view::npos))
                ++end;
            const std::string_view token = text.substr(i, end - i);
            if (Overflows(token))
                out += "null";
            else
                out.append(token);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::optional<nlohmann::json> Json::Parse(std::string_view text, std::size_t maxBytes, int maxDepth) {
    // Measured on the original text before Tolerant copies it, so oversized input costs no memory.
    if (text.size() > maxBytes) return std::nullopt;
    // The parser takes a NUL for the end of its input and would accept "{...}\0junk"; no JSON text holds one.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    // The callback sees the depth before each container opens; throwing stops the parse there.
    auto limit = [maxDepth](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // The outermost container is reported at depth 0. With maxDepth 1, "[]" passes, while in
        // "[[]]" the inner array comes at depth 1 and is refused.
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        const std::string tolerant = Tolerant(text);
        // The last two arguments make syntax errors throw, for the catch below, and refuse
        // comments.
        nlohmann::json value = nlohmann::json::parse(tolerant.begin(), tolerant.end(), limit, true, false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> Json::ParseObject(std::string_view text, std::size_t maxBytes, int maxDepth) {
    auto value = Parse(text, maxBytes, maxDepth);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

std::string Json::Dump(const nlohmann::json& value) {
    // The -1 means no line breaks or indentation, and false leaves non-ASCII characters as UTF-8
    // instead of escaping them.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const nlohmann::json* Json::Find(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    return &*it;
}

std::optional<std::string> Json::GetString(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> Json::GetBool(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    if (v == nullptr || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::int64_t> Json::GetInt64(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    if (v == nullptr) return std::nullopt;
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // too. This test must therefore come first, or 9223372036854775808 would skip the range check
    // and turn negative.
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v->is_number_integer()) return v->get<std::int64_t>();
    return std::nullopt;
}

std::optional<int> Json::GetInt(const nlohmann::json& object, std::string_view key) {
    auto wide = GetInt64(object, key);
    // Narrowing is checked on the 64-bit value, so 3000000000 gives nullopt instead of wrapping
    // round.
    if (!wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*wide);
}

std::optional<double> Json::GetDouble(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    if (v == nullptr || !v->is_number()) return std::nullopt;
    // Integers are converted as well; beyond 2^53 the result may be rounded.
    return v->get<double>();
}

const nlohmann::json* Json::GetObject(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    return v != nullptr && v->is_object() ? v : nullptr;
}

const nlohmann::json* Json::GetArray(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    return v != nullptr && v->is_array() ? v : nullptr;
}
