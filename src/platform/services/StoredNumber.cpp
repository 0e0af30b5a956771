/*
 * Turns a stored preference into an int with one of three outcomes: the number as stored, the
 * nearer end of the range for a whole number outside it, or the caller's fallback. Read decides
 * and words the refusal but does not log it; ReadAndWarn adds the log line.
 */
#include "platform/services/StoredNumber.h"

#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"

#include <algorithm>
#include <charconv>

std::string StoredNumber::Shown(const std::string& text) {
    constexpr size_t kLongest = 40;
    if (text.size() <= kLongest) return text;
    return text.substr(0, kLongest) + "... (" + std::to_string(text.size()) + " bytes)";
}

StoredNumber::Reading StoredNumber::Read(std::string_view key, int min, int max, int fallback,
                                         std::string_view fallbackText) {
    Reading r;
    r.value = fallback;
    if (!PlayerPrefs::HasKey(key)) return r;
    r.present = true;
    const std::string text = PlayerPrefs::GetString(key);
    long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Digits too many for any integer are still a whole number, beyond the range's end on their side.
    const bool tooLong = ec == std::errc::result_out_of_range;
    // On overflow from_chars leaves n untouched, so the sign picks a value just past that end, in
    // long long so that min - 1 cannot overflow. With 0 to 100, "-99999999999999999999" becomes -1
    // and is clamped to 0.
    if (tooLong) n = text[0] == '-' ? static_cast<long long>(min) - 1 : static_cast<long long>(max) + 1;
    // The end check refuses trailing characters: "12px" parses as 12 but stops at 'p', so the
    // fallback is used.
    const bool whole = !text.empty() && (ec == std::errc() || tooLong) && end == text.data() + text.size();
    if (whole && n >= min && n <= max) {
        r.value = static_cast<int>(n);
        r.fallback = false;
        return r;
    }
    std::string used;
    if (whole) {
        r.value = n < min ? min : max;
        r.fallback = false;
        used = std::to_string(r.value);
    } else {
        used = fallbackText.empty() ? std::to_string(fallback) : std::string(fallbackText);
    }
    r.refusal = "The stored " + std::string(key) + " needs a whole number from " + std::to_string(min) + " to " +
                std::to_string(max) + "; '" + Shown(text) + "' ignored, using " + used;
    return r;
}

StoredNumber::Reading StoredNumber::ReadAndWarn(std::string_view key, int min, int max, int fallback,
                                                std::string_view fallbackText) {
    Reading r = Read(key, min, max, fallback, fallbackText);
    if (!r.refusal.empty()) Log::Warning(r.refusal);
    return r;
}
