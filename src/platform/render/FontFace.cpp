/*
 * Turns code points into glyphs on demand, packs their pixels into an atlas and caches the result.
 * GetGlyph uses Render when there is a TTF font and RenderBox, which draws a hollow rectangle,
 * when there is none; Render also falls back to the box if the font gives no metrics. The face
 * owns the font and closes it at the end.
 */
#include "platform/render/FontFace.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

FontFace::FontFace(TTF_Font* font, int pixelSize, GlyphAtlas& atlas)
    : font_(font), pixelSize_(pixelSize), atlas_(atlas) {
    if (font_) {
        ascent_ = TTF_FontAscent(font_);
        height_ = TTF_FontHeight(font_);
        lineSkip_ = TTF_FontLineSkip(font_);
    } else {
        // Without a font the line metrics are estimated from the pixel size: 20 gives ascent 16,
        // and height and line skip 23.
        ascent_ = pixelSize * 4 / 5;
        height_ = pixelSize + pixelSize / 6;
        lineSkip_ = height_;
    }
}

FontFace::~FontFace() {
    if (font_) TTF_CloseFont(font_);
}

const Glyph& FontFace::GetGlyph(char32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    Glyph g = font_ ? Render(codepoint) : RenderBox(codepoint);
    // Glyphs without pixels, such as a space or a failed render, are cached too, so they are not
    // tried again.
    return glyphs_.emplace(codepoint, g).first->second;
}

// A previous code point of 0 means there is no character before this one.
int FontFace::Kerning(char32_t previous, char32_t current) const {
    if (!font_ || previous == 0) return 0;
    return TTF_GetFontKerningSizeGlyphs32(font_, previous, current);
}

Glyph FontFace::Render(char32_t codepoint) {
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return RenderBox(codepoint);
    g.advance = advance;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, codepoint, SDL_Color{255, 255, 255, 255});
    // The advance is already known, so text still moves on past a glyph that could not be drawn.
    if (!s) return g;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0); // bytes R G B A
    SDL_FreeSurface(s);
    if (!rgba) return g;
    SDL_LockSurface(rgba);
    // The surface spans the whole line height; keep only the inked box in the atlas.
    int left = rgba->w, right = -1, top = rgba->h, bottom = -1;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch because a surface may pad them beyond w * 4 bytes.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The bounds start reversed, so a surface without ink fails this test and the glyph takes no
    // atlas space.
    if (right >= left) {
        int w = right - left + 1, h = bottom - top + 1;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + (top + y) * rgba->pitch;
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                // Colour is plain white; the glyph's shape lives in alpha alone.
                p[0] = p[1] = p[2] = 255;
                p[3] = row[(left + x) * 4 + 3];
            }
        }
        g.slot = atlas_.Add(w, h, pixels.data());
        // SDL_ttf puts the surface's left edge at the pen, or at minx when the glyph reaches left of it.
        g.offsetX = std::min(minx, 0) + left;
        // Counted from the top of the line down to the first inked row.
        g.offsetY = top;
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return g;
}

// At size 20 the advance is 13 and the box 10 by 14 with a 1 pixel edge. The minimums keep it
// visible at tiny sizes, and blanks get an advance but no pixels.
Glyph FontFace::RenderBox(char32_t codepoint) {
    Glyph g;
    g.advance = std::max(2, pixelSize_ * 13 / 20);
    if (codepoint == U' ' || codepoint == U'\t') return g;
    int w = std::max(3, pixelSize_ / 2), h = std::max(4, pixelSize_ * 7 / 10);
    int t = std::max(1, pixelSize_ / 12);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool edge = x < t || y < t || x >= w - t || y >= h - t;
            pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] = edge ? 255 : 0;
        }
    }
    g.slot = atlas_.Add(w, h, pixels.data());
    g.offsetX = std::max(1, pixelSize_ / 14);
    // Subtracting the height from the ascent stands the box on the baseline.
    g.offsetY = ascent_ - h;
    return g;
}
