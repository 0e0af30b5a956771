// Pages of glyph pictures packed in shelves on RGBA textures; page 0 also holds a white block for plain shapes.
#pragma once

#include "platform/render/Texture.h"

#include <memory>
#include <vector>

struct AtlasSlot {
    int page = -1;
    int x = 0, y = 0, width = 0, height = 0;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024);

    // Copies a width x height RGBA picture (rows top to bottom) in; a page is added when the last one is full.
    // A picture larger than a page gets an empty slot (page -1).
    AtlasSlot Add(int width, int height, const uint8_t* rgba);
    const Texture& page(int index) const { return *pages_.at(static_cast<size_t>(index)).texture; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int pageSize() const { return size_; }
    // Texture coordinates of the middle of the white block on page 0.
    float whiteU() const { return whiteUv_; }
    float whiteV() const { return whiteUv_; }

private:
    struct Page {
        std::unique_ptr<Texture> texture;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    bool Place(Page& p, int w, int h, int& x, int& y);
    void AddPage();

    int size_;
    float whiteUv_ = 0.0f;
    std::vector<Page> pages_;
};
