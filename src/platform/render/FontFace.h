// One font at one pixel size: metrics and glyphs rendered on demand into the shared atlas.
#pragma once

#include "platform/render/GlyphAtlas.h"

#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

struct Glyph {
    AtlasSlot slot;
    // Ink box relative to the pen: offsetX to the right, offsetY down from the top of the line.
    int offsetX = 0;
    int offsetY = 0;
    int advance = 0;
};

class FontFace {
public:
    // `font` may be null: then every glyph is a hollow box (what text looks like with no font file).
    FontFace(TTF_Font* font, int pixelSize, GlyphAtlas& atlas);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const Glyph& GetGlyph(char32_t codepoint);
    int Kerning(char32_t previous, char32_t current) const;
    int ascent() const { return ascent_; }
    int lineHeight() const { return height_; }
    int lineSkip() const { return lineSkip_; }
    int pixelSize() const { return pixelSize_; }
    bool placeholder() const { return font_ == nullptr; }

private:
    Glyph Render(char32_t codepoint);
    Glyph RenderBox(char32_t codepoint);

    TTF_Font* font_;
    int pixelSize_;
    GlyphAtlas& atlas_;
    int ascent_ = 0;
    int height_ = 0;
    int lineSkip_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};
