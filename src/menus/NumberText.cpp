#include "menus/NumberText.h"

#include <cmath>
#include <cstdio>

std::string NumberText::Float(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    std::string s = buf;
    // "%g" writes "1e-05"; the general format writes the exponent as "E-05".
    for (auto& ch : s)
        if (ch == 'e') ch = 'E';
    return s == "-0" ? "0" : s;
}
