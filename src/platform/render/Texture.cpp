/*
 * Owns one GL texture: uploads a bitmap into it, updates parts of it and deletes it on
 * destruction, with id 0 standing for an empty or moved-from texture.
 */
#include "platform/render/Texture.h"

#include <utility>

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

Texture::Texture(Texture&& o) noexcept
    : id_(std::exchange(o.id_, 0)), width_(std::exchange(o.width_, 0)), height_(std::exchange(o.height_, 0)) {}

Texture& Texture::operator=(Texture&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteTextures(1, &id_);
        id_ = std::exchange(o.id_, 0);
        width_ = std::exchange(o.width_, 0);
        height_ = std::exchange(o.height_, 0);
    }
    return *this;
}

Texture Texture::FromBitmap(const Bitmap& image, bool smooth, bool mipmaps) {
    Texture t;
    if (image.empty()) return t;
    glGenTextures(1, &t.id_);
    t.width_ = image.width();
    t.height_ = image.height();
    glBindTexture(GL_TEXTURE_2D, t.id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width_, t.height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
    // Without mipmaps the filter must be set away from GL's mipmapped default, or the texture
    // would be incomplete. Mipmaps matter only when smooth is on; otherwise nearest is used.
    GLint minFilter = smooth ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

Bitmap Texture::PlaceholderBitmap() {
    Bitmap img(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Checks are 4 pixels wide: (0,0) gives 0 and (5,6) gives 1 + 1 = 2, both magenta,
            // while (4,0) gives 1 and is black.
            bool check = ((x / 4) + (y / 4)) % 2 == 0;
            img.Set(x, y, check ? Rgba8{255, 0, 255, 255} : Rgba8{0, 0, 0, 255});
        }
    }
    return img;
}

// rgba holds w * h tightly packed pixels of 4 bytes, and the region must lie inside the texture.
// Only level 0 is written; mipmaps stay as they were.
void Texture::Update(int x, int y, int w, int h, const void* rgba) const {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
