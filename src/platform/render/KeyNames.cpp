#include "platform/render/KeyNames.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace {
// SDL keeps names only for keys it has codes for; an empty name or "unknown" is none.
SDL_Keycode CodeOf(std::string_view name) {
    if (name.empty()) return SDLK_UNKNOWN;
    return SDL_GetKeyFromName(std::string(name).c_str());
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
    SDL_Keycode code = CodeOf(sdlName);
    if (code == SDLK_UNKNOWN) return {};
    // The window lowers SDL's name before it names the key (see Window.cpp).
    std::string name = SDL_GetKeyName(code);
    if (name.empty()) return {};
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return FromWindow(name);
}

std::string KeyNames::SdlName(std::string_view inputKey) {
    SDL_Keycode code = CodeOf(inputKey);
    if (code == SDLK_UNKNOWN) return {};
    return SDL_GetKeyName(code);
}
