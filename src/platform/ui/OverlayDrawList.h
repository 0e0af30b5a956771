// Rectangles, texts and icons that any module wants drawn over the UI, kept by layer name until replaced or
// cleared. The renderer draws only this list; the modules that own what is shown put their items in it.
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextStyle.h"

#include <functional>
#include <string>
#include <vector>

struct OverlayCommand {
    Rect rect;
    Vector4 color{1.0f};
    float cornerRadius = 0.0f;
    float border = 0.0f; // > 0: an outline this wide instead of a filled rectangle
    // With text, the rectangle is where the text is set (nothing is filled).
    std::string text;
    TextStyle style;
    // With an icon's name, that icon is drawn in the rectangle in `color` (nothing is filled).
    std::string icon;
};

class OverlayDrawList {
public:
    // Where a layer sits: layers are drawn by depth, then by name, all over the canvases.
    static constexpr int Under = -1; // under the others: views set in the page (ad banners)
    static constexpr int Middle = 0;
    static constexpr int Top = 1; // over everything: a full-screen takeover

    using Source = std::function<std::vector<OverlayCommand>()>;

    // Replaces what the layer draws.
    static void Set(const std::string& layer, std::vector<OverlayCommand> commands, int depth = Middle);
    // The layer asks `source` for its commands at every draw, for what changes each frame (a countdown) or
    // follows the screen's size.
    static void SetSource(const std::string& layer, Source source, int depth = Middle);
    static void Clear(const std::string& layer);
    static void ClearAll();
    // Every command in drawing order.
    static void ForEach(const std::function<void(const OverlayCommand&)>& fn);

    static OverlayCommand Box(const Rect& r, Vector4 color, float cornerRadius = 0.0f);
    static OverlayCommand Outline(const Rect& r, Vector4 color, float width, float cornerRadius = 0.0f);
    static OverlayCommand Label(const std::string& text, const Rect& r, float size, Vector4 color = Vector4(1.0f),
                                TextHAlign h = TextHAlign::Center, TextVAlign v = TextVAlign::Middle);
    static OverlayCommand Text(const std::string& text, const Rect& r, const TextStyle& style);
    static OverlayCommand Icon(const std::string& name, const Rect& r, Vector4 color);
};
