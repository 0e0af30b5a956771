// Rectangles and texts that any module wants drawn over the UI, kept by layer name until replaced or cleared.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/TextStyle.h"
#include "platform/ui/Rect.h"

#include <map>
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
};

class OverlayDrawList {
public:
    // Replaces what the layer draws. Layers are drawn in name order, over the canvases and the banners and
    // under a full-screen ad.
    static void Set(const std::string& layer, std::vector<OverlayCommand> commands);
    static void Clear(const std::string& layer);
    static void ClearAll();
    static const std::map<std::string, std::vector<OverlayCommand>>& layers();

    static OverlayCommand Box(const Rect& r, Vector4 color, float cornerRadius = 0.0f);
    static OverlayCommand Label(const std::string& text, const Rect& r, float size, Vector4 color = Vector4(1.0f),
                                TextHAlign h = TextHAlign::Center, TextVAlign v = TextVAlign::Middle);
};
