// Checks and readings of a script command's words, shared by the engine's command declarations.
#pragma once

#include "platform/core/Math.h"

#include <cstddef>
#include <string>
#include <vector>

namespace script_words {
using Args = std::vector<std::string>;

// "usage: USAGE" when the line has fewer than `min` or more than `max` words.
std::string Count(const Args& a, size_t min, size_t max, const char* usage);
// Empty when `w` is a number (at least 0 for NonNegative), else the message naming `what`.
std::string Number(const std::string& w, const char* what);
std::string NonNegative(const std::string& w, const char* what);
// A time to wait: a number of seconds from 0 to the longest run (RunLimits), else the message naming `what`.
std::string Duration(const std::string& w, const char* what);
// Only lines the check accepted are run, so their numbers are known to be well formed.
double Num(const std::string& w);
Vector2 Point(const std::string& x, const std::string& y);
} // namespace script_words
