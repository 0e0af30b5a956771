// How a text is set in its rectangle: size, weight, colour, alignment, wrapping and shrink-to-fit.
#pragma once

#include "platform/core/Math.h"

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 24.0f; // pixels per em
    bool bold = false;
    Vector4 color{1.0f};
    TextHAlign horizontal = TextHAlign::Left;
    TextVAlign vertical = TextVAlign::Top;
    // Break lines at spaces to stay inside the rectangle's width.
    bool wrap = true;
    // Shrink (down to minSize) until the whole text fits the rectangle.
    bool bestFit = false;
    float minSize = 10.0f;
    float lineSpacing = 1.0f;
};
