/*
 * Maps layer names to the numbers 0 to 31 and combines them into bit masks, using one shared table
 * whose index is the layer number.
 */
#include "platform/core/LayerMask.h"

#include <array>

namespace {
std::array<std::string, 32>& names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}
} // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match slot 3.
    if (name.empty()) return -1;
    auto& n = names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return "";
    return names()[static_cast<size_t>(layer)];
}

int LayerMask::Define(const std::string& name) {
    int known = NameToLayer(name);
    if (known >= 0) return known;
    auto& n = names();
    // New names start at 8, so the gaps at 3, 6 and 7 stay unnamed.
    for (int i = 8; i < 32; ++i) {
        if (n[static_cast<size_t>(i)].empty()) {
            n[static_cast<size_t>(i)] = name;
            return i;
        }
    }
    return -1;
}

int LayerMask::GetMask(std::initializer_list<std::string> list) {
    int mask = 0;
    for (auto& name : list) {
        int l = NameToLayer(name);
        // Unknown names add no bit. "Default" and "UI" give 1 | 32 = 33.
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}
