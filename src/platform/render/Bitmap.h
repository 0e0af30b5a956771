// An RGBA8 picture in memory, rows top to bottom; reads and writes PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Rgba8 fill = {});

    // Any format stb_image reads; false (and `error` set) when the file is missing or not a picture.
    bool Load(const std::string& path, std::string& error);
    bool WritePng(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }

    // (0, 0) is the top-left pixel.
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 c);
    // Mean colour of the pixels in [x0, x1) x [y0, y1), clipped to the picture.
    Rgba8 Average(int x0, int y0, int x1, int y1) const;
    void FlipVertically();

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};
