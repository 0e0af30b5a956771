#include "platform/core/KeyNames.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {
struct ScancodeKey {
    const char* name; // SDL's name of the scancode
    const char* key;  // SDL's name of the key that name gives; empty when it gives none
};
// SDL's tables, written at build time from the SDL the window loads (tools/keynames): a headless run reads key
// names without loading SDL and the video, sound and input libraries it brings.
#include "SdlKeyNames.inc"

bool SameIgnoringCase(std::string_view a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The name SDL gives the key it reads from `name`: one character is that character's key (the lead byte says how
// many bytes it takes), anything longer a scancode's name in any case. Empty for a name SDL reads as no key.
std::string KeyNameOf(std::string_view name) {
    if (name.empty()) return {};
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(name[i])); };
    const uint32_t lead = byte(0);
    uint32_t code = 0;
    if (lead >= 0xF0) {
        if (name.size() != 4) return {};
        code = (lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    } else if (lead >= 0xE0) {
        if (name.size() != 3) return {};
        code = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    } else if (lead >= 0xC0) {
        if (name.size() != 2) return {};
        code = (lead & 0x1F) << 6 | (byte(1) & 0x3F);
    } else if (name.size() == 1) {
        code = lead;
    } else {
        for (const ScancodeKey& k : kScancodeKeys)
            if (SameIgnoringCase(name, k.name)) return k.key;
        return {};
    }
    return code < 128 ? kAsciiKeyNames[code] : Utf8(code);
}
} // namespace

std::string KeyNames::FromWindow(std::string_view windowKey) {
    std::string out(windowKey);
    bool start = true;
    for (char& c : out) {
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return out;
}

std::string KeyNames::InputKey(std::string_view sdlName) {
    // The window lowers SDL's name before it names the key (see Window.cpp).
    std::string name = KeyNameOf(sdlName);
    if (name.empty()) return {};
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return FromWindow(name);
}

std::string KeyNames::SdlName(std::string_view inputKey) {
    return KeyNameOf(inputKey);
}
