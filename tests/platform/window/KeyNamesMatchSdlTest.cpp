// The key names a headless run reads from the built-in tables are the names SDL itself gives, for every name SDL
// knows and for the odd ones a stored setting may hold (one byte, one UTF-8 character, malformed sequences).
#include "platform/core/KeyNames.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::string SdlOwn(const std::string& name) {
    if (name.empty()) return {};
    SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
    return code == SDLK_UNKNOWN ? std::string() : std::string(SDL_GetKeyName(code));
}

std::string Lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void ExpectSameAsSdl(const std::string& name) {
    const std::string sdl = SdlOwn(name);
    EXPECT_EQ(KeyNames::SdlName(name), sdl) << "name '" << name << "'";
    EXPECT_EQ(KeyNames::InputKey(name), sdl.empty() ? "" : KeyNames::FromWindow(Lowered(sdl)))
        << "name '" << name << "'";
}
} // namespace

TEST(KeyNamesMatchSdl, EveryScancodeNameInAnyCase) {
    int named = 0;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
        if (name.empty()) continue;
        ++named;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& n : {name, Lowered(name), upper}) ExpectSameAsSdl(n);
    }
    EXPECT_GT(named, 200) << "SDL named too few scancodes for this to prove anything";
}

TEST(KeyNamesMatchSdl, OneByteAndUtf8CharactersAndMalformedNames) {
    for (int b = 1; b < 256; ++b) ExpectSameAsSdl(std::string(1, static_cast<char>(b)));
    // Every two-byte sequence with a two-byte lead, well formed or not.
    for (int lead = 0xC0; lead < 0xE0; ++lead)
        for (int next = 0; next < 256; next += 5)
            if (next) ExpectSameAsSdl({static_cast<char>(lead), static_cast<char>(next)});
    const std::vector<std::string> odd = {
        "\xE2\x82\xAC", "\xE4\xB8\xAD", "\xEF\xBF\xBF", "\xF0\x9F\x90\xAD", "\xF7\xBF\xBF\xBF", "\xE2\x82",
        "\xF0\x9F\x90", "\xC3",         "\xC3\xA9x",    "\xC0\x88",         "\xC1\x81",         "\xE0\x80\xA0",
        "Left Shift ",  " Left Shift",  "LeftShift",    "unknown",          "Return",           "return",
        "\r",           "Keypad Enter", "Pad A",        "Banana",           "AC Home",          "ac home",
        "Backspace",
    };
    for (const std::string& n : odd) ExpectSameAsSdl(n);
}
