/*
 * Decodes UTF-8 text, breaks it into lines and places the glyphs in a rectangle whose y axis
 * points up. Layout drives the rest: BreakLines returns index ranges into the decoded text with
 * their widths, and with best fit on, the font size drops and the lines are broken again until the
 * block fits. Advance and the placing loop add up kerning and advances in the same way, so the
 * widths used for alignment match what is placed.
 */
#include "platform/render/TextLayout.h"

#include <cmath>

namespace {

struct Line {
    size_t begin, end; // indices into the decoded text
    float width;
};

float Advance(FontFace& face, const std::u32string& text, size_t begin, size_t end) {
    float w = 0.0f;
    char32_t prev = 0;
    for (size_t i = begin; i < end; ++i) {
        w += static_cast<float>(face.Kerning(prev, text[i]) + face.GetGlyph(text[i]).advance);
        prev = text[i];
    }
    return w;
}

// Greedy breaking at spaces; a word wider than the line is cut between characters.
std::vector<Line> BreakLines(FontFace& face, const std::u32string& text, float maxWidth, bool wrap) {
    std::vector<Line> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find(U'\n', start);
        size_t paraEnd = nl == std::u32string::npos ? text.size() : nl;
        if (!wrap || maxWidth <= 0.0f) {
            lines.push_back({start, paraEnd, Advance(face, text, start, paraEnd)});
        } else {
            size_t lineBegin = start;
            while (true) {
                // fit is the end of the last whole word that still fits, measured from the line's
                // start each time. With 10 pixels per character and a width of 65, "aaa bb cccc"
                // reaches 30, then 60, then 110, so the line ends at index 6 and the next starts
                // at 7.
                size_t fit = std::u32string::npos;
                size_t i = lineBegin;
                while (true) {
                    size_t wordEnd = i;
                    while (wordEnd < paraEnd && text[wordEnd] != U' ') ++wordEnd;
                    if (Advance(face, text, lineBegin, wordEnd) > maxWidth) break;
                    fit = wordEnd;
                    i = wordEnd;
                    while (i < paraEnd && text[i] == U' ') ++i;
                    if (i >= paraEnd) break;
                }
                if (fit == std::u32string::npos) {
                    // Takes one character even if it is too wide, since otherwise the loop would
                    // never advance. Seven letters of 10 pixels in a width of 35 are cut after the
                    // third.
                    size_t cut = lineBegin + 1;
                    while (cut < paraEnd && text[cut] != U' ' && Advance(face, text, lineBegin, cut + 1) <= maxWidth)
                        ++cut;
                    fit = cut;
                }
                size_t end = fit;
                while (end > lineBegin && text[end - 1] == U' ') --end;
                lines.push_back({lineBegin, end, Advance(face, text, lineBegin, end)});
                size_t next = fit;
                while (next < paraEnd && text[next] == U' ') ++next;
                if (next >= paraEnd) break;
                lineBegin = next;
            }
        }
        // Text that is empty or ends in a newline has still added one empty line, so the result is
        // never empty.
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Spacing counts only between lines: 3 lines with skip 30, spacing 1.2 and height 28 take 2 * 36 +
// 28 = 100.
float BlockHeight(const FontFace& face, size_t lines, float spacing) {
    if (lines == 0) return 0.0f;
    return static_cast<float>(lines - 1) * static_cast<float>(face.lineSkip()) * spacing +
           static_cast<float>(face.lineHeight());
}

} // namespace

std::u32string TextLayout::DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        bool bad = false;
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 AF, for example, decodes to 0x2F, which is below the two-byte minimum of 0x80.
        if (bad || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so a valid character after a broken sequence survives: E2
            // 82 41 gives two replacements and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

TextBlock TextLayout::Layout(FontLibrary& fonts, const std::string& utf8, const Rect& rect, const TextStyle& style) {
    TextBlock block;
    std::u32string text = DecodeUtf8(utf8);
    int size = std::max(1, static_cast<int>(std::lround(style.size)));
    int minSize = std::max(1, std::min(size, static_cast<int>(std::lround(style.minSize))));
    FontFace* face = &fonts.Face(style.bold, size);
    std::vector<Line> lines = BreakLines(*face, text, rect.width, style.wrap);
    if (style.bestFit) {
        auto fits = [&](const std::vector<Line>& ls, const FontFace& f) {
            float w = 0.0f;
            for (const Line& l : ls) w = std::max(w, l.width);
            return w <= rect.width + 0.5f && BlockHeight(f, ls.size(), style.lineSpacing) <= rect.height + 0.5f;
        };
        // Widths depend on the face, so each smaller size needs its lines broken anew. At minSize
        // the loop stops even if the text still overflows.
        while (size > minSize && !fits(lines, *face)) {
            --size;
            face = &fonts.Face(style.bold, size);
            lines = BreakLines(*face, text, rect.width, style.wrap);
        }
    }
    block.pixelSize = size;
    block.lineCount = static_cast<int>(lines.size());
    block.height = BlockHeight(*face, lines.size(), style.lineSpacing);
    float top = rect.yMax();
    // A block 40 high in a rectangle from 0 to 100 starts at 100 - 30 = 70; a block taller than
    // the rectangle sticks out equally at both ends.
    if (style.vertical == TextVAlign::Middle) top = rect.yMax() - (rect.height - block.height) * 0.5f;
    if (style.vertical == TextVAlign::Bottom) top = rect.y + block.height;
    top = std::round(top);
    float skip = static_cast<float>(face->lineSkip()) * style.lineSpacing;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        block.width = std::max(block.width, line.width);
        float x = rect.x;
        if (style.horizontal == TextHAlign::Center) x = rect.x + (rect.width - line.width) * 0.5f;
        if (style.horizontal == TextHAlign::Right) x = rect.xMax() - line.width;
        float pen = std::round(x);
        float lineTop = std::round(top - static_cast<float>(li) * skip);
        char32_t prev = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            pen += static_cast<float>(face->Kerning(prev, text[i]));
            const Glyph& g = face->GetGlyph(text[i]);
            // Glyphs with a negative page are not placed but still move the pen. The block keeps a
            // pointer to each placed glyph, so the glyph must outlive it.
            if (g.slot.page >= 0)
                block.glyphs.push_back(
                    {&g, pen + static_cast<float>(g.offsetX), lineTop - static_cast<float>(g.offsetY), g.slot.page});
            pen += static_cast<float>(g.advance);
            prev = text[i];
        }
    }
    return block;
}
