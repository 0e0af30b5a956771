/*
 * Keeps defined sprites and placeholders in two maps with process lifetime. Define fills the
 * first; Get looks there and falls back to the second, so a name defined later replaces its
 * placeholder on the next Get. Find, DefineOnce and Names see only defined sprites.
 */
#include "platform/ui/Sprites.h"

#include "platform/core/Log.h"

#include <map>
#include <memory>

namespace {
struct Registry {
    std::map<std::string, std::unique_ptr<Sprite>> defined;
    std::map<std::string, std::unique_ptr<Sprite>> placeholders;
};
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

const Sprite* Sprites::Define(const Sprite& sprite) {
    auto& slot = registry().defined[sprite.name];
    // Assigning into the existing object keeps its address; a new unique_ptr would leave earlier
    // pointers dangling.
    if (slot) {
        *slot = sprite;
    } else {
        slot = std::make_unique<Sprite>(sprite);
    }
    // The caller may pass a copy of a placeholder, whose flag must not carry over.
    slot->missing = false;
    return slot.get();
}

const Sprite* Sprites::Define(const std::string& name, Vector4 color, const std::string& shape,
                              const std::string& png) {
    Sprite s;
    s.name = name;
    s.color = color;
    s.shape = shape;
    s.png = png;
    return Define(s);
}

const Sprite* Sprites::DefineOnce(const std::string& name, Vector4 color, const std::string& shape) {
    if (auto* s = Find(name)) return s;
    return Define(name, color, shape);
}

const Sprite* Sprites::Get(const std::string& name) {
    if (auto* s = Find(name)) return s;
    auto& slot = registry().placeholders[name];
    // The stored placeholder is what limits the warning to once per name.
    if (!slot) {
        Log::Warning("Sprite '" + name + "' is not defined; showing a placeholder");
        slot = std::make_unique<Sprite>();
        slot->name = name;
        slot->color = Vector4(1.0f, 0.0f, 1.0f, 1.0f);
        slot->missing = true;
    }
    return slot.get();
}

const Sprite* Sprites::Find(const std::string& name) {
    auto& d = registry().defined;
    auto it = d.find(name);
    return it == d.end() ? nullptr : it->second.get();
}

std::vector<std::string> Sprites::Names() {
    std::vector<std::string> out;
    // std::map iterates by key, so names come out sorted.
    for (auto& [name, s] : registry().defined) out.push_back(name);
    return out;
}
