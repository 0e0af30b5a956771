/*
 * Builds test names from letters, digits and single underscores; numbers are formatted first and
 * then pass through the same text rule.
 */
#include "support/CaseName.h"

#include <cctype>
#include <cstdio>

namespace hm_test {

std::string CaseName(std::string_view text) {
    std::string out;
    bool gap = false;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            // Written only once another letter or digit follows, so "a--b!" gives "a_b" with no
            // trailing underscore.
            if (gap && !out.empty()) out += '_';
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out.empty() ? "Case" : out;
}

std::string NumberName(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value < 0.0 ? -value : value);
    std::string digits;
    for (const char* p = buf; *p; ++p) digits += *p == '.' ? '_' : *p;
    return (value < 0.0 ? "Minus" : "") + CaseName(digits);
}

} // namespace hm_test
