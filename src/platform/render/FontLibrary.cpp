/*
 * Looks up the two font files once at start-up, then opens a face for each weight and pixel size
 * on first request and keeps it. If the engine, the file or the open fails, the cached face holds
 * a null font, so callers still get a reference they can draw with.
 */
#include "platform/render/FontLibrary.h"

#include "platform/core/Log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

FontLibrary::FontLibrary(GlyphAtlas& atlas) : atlas_(atlas) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        Log::Warning(std::string("font engine unavailable (") + TTF_GetError() + "); drawing text as boxes");
    paths_[0] = Find("DejaVuSans.ttf");
    paths_[1] = Find("DejaVuSans-Bold.ttf");
}

FontLibrary::~FontLibrary() {
    // Faces must go before TTF_Quit; left to member destruction they would outlive the engine
    // their fonts belong to.
    faces_.clear();
    if (ttfReady_) TTF_Quit();
}

std::vector<std::string> FontLibrary::SearchFolders() {
    std::vector<std::string> out;
    if (const char* dir = std::getenv("HM_FONT_DIR"); dir && *dir) out.emplace_back(dir);
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                          "/usr/local/share/fonts", "/usr/share/fonts/truetype"}) {
        out.emplace_back(d);
    }
    return out;
}

std::string FontLibrary::Find(const std::string& fileName) {
    for (const std::string& folder : SearchFolders()) {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::path(folder) / fileName;
        // The error_code overload makes a missing or unreadable folder count as false instead of
        // throwing.
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

void FontLibrary::SetFontFiles(const std::string& regularPath, const std::string& boldPath) {
    // References returned by earlier Face calls dangle after this.
    faces_.clear();
    paths_[0] = regularPath;
    paths_[1] = boldPath;
    warned_[0] = warned_[1] = false;
}

FontFace& FontLibrary::Face(bool bold, int pixelSize) {
    // Clamped before the key is made, so sizes 0 and 1 share one face.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(bold, pixelSize);
    auto it = faces_.find(key);
    if (it != faces_.end()) return *it->second;
    int which = bold ? 1 : 0;
    TTF_Font* font = nullptr;
    if (ttfReady_ && !paths_[which].empty()) font = TTF_OpenFont(paths_[which].c_str(), pixelSize);
    if (!font && !warned_[which]) {
        warned_[which] = true;
        std::string name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        std::string what = paths_[which].empty() ? name + " not found (install fonts-dejavu-core or set HM_FONT_DIR)"
                                                 : paths_[which] + " unreadable (" + TTF_GetError() + ")";
        Log::Warning("font " + what + "; drawing text as boxes");
    }
    // A failed open is cached too, so the file is not tried again at this size until SetFontFiles.
    return *faces_.emplace(key, std::make_unique<FontFace>(font, pixelSize, atlas_)).first->second;
}
