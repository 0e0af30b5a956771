// Textures by name, loaded once from the search folders; a missing one is a visible placeholder and a warning.
#pragma once

#include "platform/render/Texture.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TextureLibrary {
public:
    void AddSearchPath(const std::string& folder);
    // `name` is a file name relative to a search folder, with or without ".png". Never null once a GL context
    // exists: unknown or unreadable names give the placeholder (warned about once per name).
    const Texture* Get(const std::string& name);
    // Adds or replaces a texture made in code.
    const Texture* Add(const std::string& name, const Bitmap& image, bool smooth = true);
    const Texture* Placeholder();
    bool IsPlaceholder(const Texture* t) const { return t && t == placeholder_.get(); }
    void Clear();

private:
    std::string Resolve(const std::string& name) const;

    std::vector<std::string> searchPaths_;
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
    std::unordered_map<std::string, bool> missing_;
    std::unique_ptr<Texture> placeholder_;
};
