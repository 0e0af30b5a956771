/*
 * Holds a picture as one packed byte array and loads, saves, samples and edits it. Pixel (x, y)
 * starts at byte (y * width_ + x) * 4, so code that writes through the mutable pixels() must keep
 * the array's size in step with width and height. The stb function bodies are compiled here
 * through the two macros, which must not be defined in a second source file.
 */
#include "platform/render/Bitmap.h"

#include <algorithm>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// Negative sizes become 0 and give an empty picture.
Bitmap::Bitmap(int width, int height, Rgba8 fill) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

bool Bitmap::Load(const std::string& path, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file has; `channels` receives the
    // file's own count and is not used. The members are assigned only after decoding succeeds, so
    // a failed load keeps the old picture.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = path + ": " + (why ? why : "cannot read");
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

bool Bitmap::WritePng(const std::string& path) const {
    if (empty()) return false;
    return stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) != 0;
}

// Outside the picture the result is all zeros, transparent black.
Rgba8 Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // In a picture 10 wide, (3, 2) is at (2 * 10 + 3) * 4 = byte 92.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::Set(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Rgba8 Bitmap::Average(int x0, int y0, int x1, int y1) const {
    x0 = std::clamp(x0, 0, width_);
    x1 = std::clamp(x1, 0, width_);
    y0 = std::clamp(y0, 0, height_);
    y1 = std::clamp(y1, 0, height_);
    uint64_t sum[4] = {0, 0, 0, 0};
    uint64_t n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
            for (int k = 0; k < 4; ++k) sum[k] += p[k];
            ++n;
        }
    }
    // An empty, reversed or fully clipped range counts no pixels, and this avoids dividing by
    // zero. Otherwise the mean is rounded down: 10 and 13 give 11.
    if (n == 0) return {};
    return {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n), static_cast<uint8_t>(sum[2] / n),
            static_cast<uint8_t>(sum[3] / n)};
}

void Bitmap::FlipVertically() {
    size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // Half the height is enough, as each pass swaps two rows: with height 5, rows 0 and 4, then 1
    // and 3, while row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &pixels_[static_cast<size_t>(y) * row];
        uint8_t* b = &pixels_[static_cast<size_t>(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}
