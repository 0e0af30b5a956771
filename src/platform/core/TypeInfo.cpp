/*
 * Turns the text argument of an operation into a number or flag, and reports component types that
 * can't be copied.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

int ParseIntArg(const std::string& arg) {
    // Text with no leading number gives 0 and trailing text is ignored, so "12abc" gives 12.
    return static_cast<int>(std::strtol(arg.c_str(), nullptr, 10));
}

float ParseFloatArg(const std::string& arg) {
    return std::strtof(arg.c_str(), nullptr);
}

bool ParseBoolArg(const std::string& arg) {
    std::string a = arg;
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return a == "true" || a == "1" || a == "yes" || a == "on";
}

std::unique_ptr<Component> CloneNotSupported(const char* typeName) {
    Log::Error(std::string("Instantiate: ") + typeName + " cannot be copied; the copy goes without it");
    return nullptr;
}
