/*
 * Keeps one process-wide map from layer name to commands, which Set, Clear and ClearAll change and
 * layers() exposes by reference. Box and Label only build commands; nothing shows up in the map
 * until Set stores them.
 */
#include "platform/render/OverlayDrawList.h"

namespace {
// A function-local static, so the map exists by the first call, even one made during static
// initialisation.
std::map<std::string, std::vector<OverlayCommand>>& Layers() {
    static std::map<std::string, std::vector<OverlayCommand>> layers;
    return layers;
}
} // namespace

void OverlayDrawList::Set(const std::string& layer, std::vector<OverlayCommand> commands) {
    Layers()[layer] = std::move(commands);
}

void OverlayDrawList::Clear(const std::string& layer) {
    Layers().erase(layer);
}

void OverlayDrawList::ClearAll() {
    Layers().clear();
}

const std::map<std::string, std::vector<OverlayCommand>>& OverlayDrawList::layers() {
    return Layers();
}

OverlayCommand OverlayDrawList::Box(const Rect& r, Vector4 color, float cornerRadius) {
    OverlayCommand c;
    c.rect = r;
    c.color = color;
    c.cornerRadius = cornerRadius;
    return c;
}

OverlayCommand OverlayDrawList::Label(const std::string& text, const Rect& r, float size, Vector4 color, TextHAlign h,
                                      TextVAlign v) {
    OverlayCommand c;
    c.rect = r;
    c.text = text;
    c.style.size = size;
    // The text takes its colour from the style; the command's own colour keeps its default.
    c.style.color = color;
    c.style.horizontal = h;
    c.style.vertical = v;
    return c;
}
