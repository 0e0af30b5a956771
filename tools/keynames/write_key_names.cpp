// Writes the key-name tables the game uses without loading SDL: for every scancode SDL names, the name of the key
// SDL gives that name, and the name of each one-byte key. Run at build time against the SDL the window loads, so
// the two cannot part.
//   write_key_names OUT.inc
#include <SDL.h>

#include <cstdio>
#include <string>

namespace {
// As a C++ string literal: every byte outside printable ASCII, and quotes and backslashes, escaped in octal.
std::string Literal(const char* s) {
    std::string out = "\"";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        if (*p >= 0x20 && *p < 0x7f && *p != '"' && *p != '\\' && *p != '?') {
            out += static_cast<char>(*p);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", *p);
            out += buf;
        }
    }
    return out + "\"";
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_key_names OUT.inc\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Written by tools/keynames/write_key_names.cpp from SDL %d.%d.%d; do not edit.\n",
                 SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL);
    // In scancode order: a name SDL gives two scancodes finds the first, as SDL's own lookup does.
    std::fprintf(out, "constexpr ScancodeKey kScancodeKeys[] = {\n");
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
        if (!name || !*name) continue;
        SDL_Keycode code = SDL_GetKeyFromName(name);
        const char* key = code == SDLK_UNKNOWN ? "" : SDL_GetKeyName(code);
        std::fprintf(out, "    {%s, %s},\n", Literal(name).c_str(), Literal(key).c_str());
    }
    std::fprintf(out, "};\n");
    // The keys below 128 as SDL names them (control keys by their scancode's name, letters upper case).
    std::fprintf(out, "constexpr const char* kAsciiKeyNames[128] = {\n    \"\",\n");
    for (int c = 1; c < 128; ++c)
        std::fprintf(out, "    %s,\n", Literal(SDL_GetKeyName(static_cast<SDL_Keycode>(c))).c_str());
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
