// Sets UTF-8 text into lines of positioned glyphs inside a rectangle (wrapping, alignment, best fit).
#pragma once

#include "platform/render/FontLibrary.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextStyle.h"

#include <string>
#include <vector>

struct PlacedGlyph {
    const Glyph* glyph;
    // Top-left corner of the glyph's ink in screen pixels (y up, so the ink spans y - height .. y).
    float x;
    float y;
    int page;
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    int lineCount = 0;
    float width = 0.0f;  // widest line
    float height = 0.0f; // from the first line's top to the last line's bottom
    int pixelSize = 0;   // after best fit
};

class TextLayout {
public:
    static TextBlock Layout(FontLibrary& fonts, const std::string& utf8, const Rect& rect, const TextStyle& style);
    // Malformed bytes become U+FFFD; never reads past the end.
    static std::u32string DecodeUtf8(const std::string& utf8);
};
