/*
 * Hands out textures by name, reading a file on the first request and remembering both the
 * textures and the failures in maps. Get checks the loaded textures, then the known failures, and
 * only then the disk. The library owns the textures, so returned pointers last until Clear or
 * until Add replaces the name.
 */
#include "platform/render/TextureLibrary.h"

#include "platform/core/Log.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Texture names come from authored content; they may name files below a search folder, nothing else.
bool IsSafeRelativeName(const std::string& name) {
    if (name.empty()) return false;
    fs::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const fs::path& part : p) {
        // Whole path parts are compared, so "a..b" passes and "a/../b" does not.
        if (part == "..") return false;
    }
    return true;
}

} // namespace

void TextureLibrary::AddSearchPath(const std::string& folder) {
    searchPaths_.push_back(folder);
}

std::string TextureLibrary::Resolve(const std::string& name) const {
    for (const std::string& folder : searchPaths_) {
        // For "wood" and folders A and B the order is A/wood, A/wood.png, B/wood, B/wood.png; the
        // first file found wins.
        for (const std::string& candidate : {name, name + ".png"}) {
            std::error_code ec;
            fs::path p = fs::path(folder) / candidate;
            // The error_code overload reports an unreadable path as false rather than throwing.
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    }
    return {};
}

const Texture* TextureLibrary::Get(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    if (missing_.count(name)) return Placeholder();
    std::string path = IsSafeRelativeName(name) ? Resolve(name) : std::string();
    std::string error;
    Bitmap image;
    if (path.empty()) {
        error = IsSafeRelativeName(name) ? "not found in the texture folders" : "not a plain relative file name";
    } else if (image.Load(path, error)) {
        auto t = std::make_unique<Texture>(Texture::FromBitmap(image, true, true));
        const Texture* raw = t.get();
        textures_[name] = std::move(t);
        return raw;
    }
    Log::Warning("texture '" + name + "' missing (" + error + "); drawing a placeholder");
    // Remembered so that later calls neither warn nor search again, even after a new search path
    // is added.
    missing_[name] = true;
    return Placeholder();
}

const Texture* TextureLibrary::Add(const std::string& name, const Bitmap& image, bool smooth) {
    auto t = std::make_unique<Texture>(Texture::FromBitmap(image, smooth));
    const Texture* raw = t.get();
    textures_[name] = std::move(t);
    missing_.erase(name);
    return raw;
}

const Texture* TextureLibrary::Placeholder() {
    // Made on first use, because the upload needs a GL context.
    if (!placeholder_)
        placeholder_ = std::make_unique<Texture>(Texture::FromBitmap(Texture::PlaceholderBitmap(), false));
    return placeholder_.get();
}

void TextureLibrary::Clear() {
    textures_.clear();
    missing_.clear();
    placeholder_.reset();
}
