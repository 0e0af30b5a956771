// Checks on addresses that come from outside (remote documents, editor fields) before anything uses them.
#pragma once

#include <string_view>

class Url {
public:
    // True for "http://..." or "https://..." (scheme in any case) with something after the "//" and no
    // control characters anywhere.
    static bool IsHttp(std::string_view url);
    // True for an IsHttp address whose scheme is https.
    static bool IsHttps(std::string_view url);
    static bool HasControlCharacters(std::string_view text);
};
