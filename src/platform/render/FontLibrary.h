// DejaVu Sans (regular and bold) at any pixel size, found on the system at run time. Without the font files
// text still shows, as boxes, after one warning.
#pragma once

#include "platform/render/FontFace.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FontLibrary {
public:
    explicit FontLibrary(GlyphAtlas& atlas);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Never null; a placeholder face when the file is missing or unreadable.
    FontFace& Face(bool bold, int pixelSize);
    // Replaces the files looked for (tests, or a game that ships its own font); drops cached faces.
    void SetFontFiles(const std::string& regularPath, const std::string& boldPath);
    const std::string& regularPath() const { return paths_[0]; }
    const std::string& boldPath() const { return paths_[1]; }

    // Folders searched for DejaVuSans.ttf: $HM_FONT_DIR first, then the usual system font folders.
    static std::vector<std::string> SearchFolders();
    static std::string Find(const std::string& fileName);

private:
    GlyphAtlas& atlas_;
    bool ttfReady_ = false;
    std::string paths_[2];
    bool warned_[2] = {false, false};
    std::map<std::pair<bool, int>, std::unique_ptr<FontFace>> faces_;
};
