// A preference that must be a whole number in a range, read so that a damaged value is refused with one warning
// naming the key, the value and what is used instead, never taken silently.
#pragma once

#include <string>
#include <string_view>

namespace StoredNumber {
struct Reading {
    bool present = false; // the key is stored
    int value = 0;        // as stored; the nearest end of the range for a whole number outside it; else the fallback
    bool fallback = true; // `value` is the fallback: the key is absent or holds no whole number
    std::string refusal;  // empty when taken as stored, else the warning
};

// Reads `key`; an absent key gives `fallback` with no warning. `fallbackText` names the fallback in the warning
// ("the window centred") when its number alone would not say what is used.
Reading Read(std::string_view key, int min, int max, int fallback, std::string_view fallbackText = {});
// Reads `key` and writes the warning of a refused value to the log.
Reading ReadAndWarn(std::string_view key, int min, int max, int fallback, std::string_view fallbackText = {});
// A stored text as a warning shows it: a long one cut short.
std::string Shown(const std::string& text);
} // namespace StoredNumber
