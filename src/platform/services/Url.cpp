/*
 * Judges an address by its prefix and its bytes alone, without parsing a host or path.
 */
#include "platform/services/Url.h"

#include <cctype>

namespace {
// `prefix` must already be lower case, since only `text` is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
} // namespace

bool Url::HasControlCharacters(std::string_view text) {
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // The unsigned value lets bytes from 0x80 up, as in UTF-8 text, pass; as negative chars
        // they would count as below 0x20.
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

bool Url::IsHttp(std::string_view url) {
    if (HasControlCharacters(url)) return false;
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    return url.size() > rest;
}

bool Url::IsHttps(std::string_view url) {
    return IsHttp(url) && StartsWithNoCase(url, "https://");
}
