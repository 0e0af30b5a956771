/*
 * Packs pictures left to right on shelves, starting a new shelf when a row is full and a new page
 * when the last page is. Earlier pages are not revisited, so gaps left on them stay empty.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>

namespace {
constexpr int kPad = 1; // keeps linear filtering from bleeding neighbours in
constexpr int kWhite = 4;
} // namespace

GlyphAtlas::GlyphAtlas(int pageSize) : size_(std::max(pageSize, 64)) {
    AddPage();
    std::vector<uint8_t> white(kWhite * kWhite * 4, 255);
    AtlasSlot s = Add(kWhite, kWhite, white.data());
    // The block is the first picture, so it sits at x = y = 1 and one number serves for u and v:
    // (1 + 2) / 1024 on a default page.
    whiteUv_ = (static_cast<float>(s.x) + kWhite * 0.5f) / static_cast<float>(size_);
}

void GlyphAtlas::AddPage() {
    Page p;
    p.texture = std::make_unique<Texture>(Texture::FromBitmap(Bitmap(size_, size_, Rgba8{255, 255, 255, 0}), true));
    pages_.push_back(std::move(p));
}

bool GlyphAtlas::Place(Page& p, int w, int h, int& x, int& y) {
    if (p.shelfX + w + kPad > size_) {
        p.shelfY += p.shelfHeight + kPad;
        p.shelfX = 0;
        p.shelfHeight = 0;
    }
    if (p.shelfY + h + kPad > size_) return false;
    x = p.shelfX + kPad;
    y = p.shelfY + kPad;
    p.shelfX += w + kPad;
    // The tallest picture so far decides where the next shelf starts.
    p.shelfHeight = std::max(p.shelfHeight, h);
    return true;
}

AtlasSlot GlyphAtlas::Add(int width, int height, const uint8_t* rgba) {
    AtlasSlot slot;
    if (width <= 0 || height <= 0 || width + 2 * kPad > size_ || height + 2 * kPad > size_) return slot;
    int x = 0, y = 0;
    if (!Place(pages_.back(), width, height, x, y)) {
        AddPage();
        // Cannot fail: the size check above ensures the picture fits an empty page.
        Place(pages_.back(), width, height, x, y);
    }
    slot.page = static_cast<int>(pages_.size() - 1);
    slot.x = x;
    slot.y = y;
    slot.width = width;
    slot.height = height;
    pages_.back().texture->Update(x, y, width, height, rgba);
    return slot;
}
