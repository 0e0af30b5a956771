/*
 * Stores overlay commands in named layers held in EngineContext and replays them through a
 * callback. Set gives a layer a fixed list, SetSource a function that is asked during each
 * ForEach. The builder functions at the end only fill in an OverlayCommand; it is drawn once a
 * layer supplies it.
 */
#include "platform/ui/OverlayDrawList.h"

#include "platform/core/EngineContext.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {
struct Layer {
    int depth = OverlayDrawList::Middle;
    std::vector<OverlayCommand> commands;
    OverlayDrawList::Source source;
};

struct AllLayers {
    std::map<std::string, Layer> byName;
};
std::map<std::string, Layer>& Layers() {
    return EngineContext::Value<AllLayers>().byName;
}
} // namespace

void OverlayDrawList::Set(const std::string& layer, std::vector<OverlayCommand> commands, int depth) {
    // Assigning a whole Layer also drops an earlier source and depth, so a layer never holds both
    // a source and commands.
    Layers()[layer] = Layer{depth, std::move(commands), {}};
}

void OverlayDrawList::SetSource(const std::string& layer, Source source, int depth) {
    Layers()[layer] = Layer{depth, {}, std::move(source)};
}

void OverlayDrawList::Clear(const std::string& layer) {
    Layers().erase(layer);
}

void OverlayDrawList::ClearAll() {
    Layers().clear();
}

void OverlayDrawList::ForEach(const std::function<void(const OverlayCommand&)>& fn) {
    // By depth, then name (the map's order); a source may not change the list while it is walked.
    std::vector<std::pair<int, const Layer*>> order;
    for (const auto& [name, layer] : Layers()) order.emplace_back(layer.depth, &layer);
    // Stability keeps name order within a depth: a at 1, b at 0 and c at 0 come out as b, c, a.
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (const auto& [depth, layer] : order) {
        if (layer->source) {
            // The returned vector lives only for this loop, so fn must copy a command it wants to
            // keep.
            for (const OverlayCommand& c : layer->source()) fn(c);
        } else {
            for (const OverlayCommand& c : layer->commands) fn(c);
        }
    }
}

OverlayCommand OverlayDrawList::Box(const Rect& r, Vector4 color, float cornerRadius) {
    OverlayCommand c;
    c.rect = r;
    c.color = color;
    c.cornerRadius = cornerRadius;
    return c;
}

OverlayCommand OverlayDrawList::Outline(const Rect& r, Vector4 color, float width, float cornerRadius) {
    OverlayCommand c = Box(r, color, cornerRadius);
    c.border = width;
    return c;
}

OverlayCommand OverlayDrawList::Label(const std::string& text, const Rect& r, float size, Vector4 color, TextHAlign h,
                                      TextVAlign v) {
    TextStyle style;
    style.size = size;
    style.color = color;
    style.horizontal = h;
    style.vertical = v;
    return Text(text, r, style);
}

OverlayCommand OverlayDrawList::Text(const std::string& text, const Rect& r, const TextStyle& style) {
    OverlayCommand c;
    c.rect = r;
    c.text = text;
    // The text colour travels in style; c.color keeps its default.
    c.style = style;
    return c;
}

OverlayCommand OverlayDrawList::Icon(const std::string& name, const Rect& r, Vector4 color) {
    OverlayCommand c;
    c.rect = r;
    c.color = color;
    c.icon = name;
    return c;
}
