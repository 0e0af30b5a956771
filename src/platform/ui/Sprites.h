// The registry of named sprites; pointers it hands out stay valid for the life of the process.
#pragma once

#include "platform/ui/Sprite.h"

#include <string>
#include <vector>

class Sprites {
public:
    // Adds or replaces (in place, so held pointers see the change) the sprite of that name.
    static const Sprite* Define(const Sprite& sprite);
    static const Sprite* Define(const std::string& name, Vector4 color, const std::string& shape = "rect",
                                const std::string& png = "");
    // Defines the sprite only when no sprite of that name exists (one the game defined first wins); the sprite of
    // that name either way.
    static const Sprite* DefineOnce(const std::string& name, Vector4 color, const std::string& shape = "rect");
    // The sprite of that name; an unknown name logs a warning once and yields a visible placeholder.
    static const Sprite* Get(const std::string& name);
    // nullptr when no sprite of that name was defined.
    static const Sprite* Find(const std::string& name);
    static std::vector<std::string> Names();
};
