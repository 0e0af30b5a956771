// An RGBA texture on the GPU, made from a Bitmap.
#pragma once

#include "platform/render/Bitmap.h"

#include <epoxy/gl.h>

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& o) noexcept;
    Texture& operator=(Texture&& o) noexcept;

    // `smooth` picks linear filtering (with mipmaps when `mipmaps`), else nearest.
    static Texture FromBitmap(const Bitmap& image, bool smooth = true, bool mipmaps = false);
    // Magenta and black checks: what a missing texture looks like.
    static Bitmap PlaceholderBitmap();

    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    explicit operator bool() const { return id_ != 0; }
    void Update(int x, int y, int w, int h, const void* rgba) const;

private:
    GLuint id_ = 0;
    int width_ = 0;
    int height_ = 0;
};
