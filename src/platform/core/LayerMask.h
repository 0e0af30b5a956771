// Layer names and numbers (0 to 31) and layer masks.
#pragma once

#include <initializer_list>
#include <string>

class LayerMask {
public:
    static constexpr int AllLayers = ~0;
    // -1 for an unknown name.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    // Gives the name the next free number from 8 up (a known name keeps its number).
    static int Define(const std::string& name);
    static int GetMask(std::initializer_list<std::string> names);
};
