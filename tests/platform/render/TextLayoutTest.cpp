/*
 * Checks UTF-8 decoding by itself, and line breaking and size fitting through
 * Renderer2D::MeasureText. The measuring tests judge the returned TextBlock by its counts and
 * sizes, not by pixels, but still require a window before they create the Renderer2D.
 */
#include "GlTestWindow.h"

#include "platform/render/Renderer2D.h"
#include "platform/render/TextLayout.h"

TEST(TextLayout, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each rejected byte gives one U+FFFD and decoding resumes at the next byte, so the overlong
    // pair gives two and the three-byte surrogate gives three, while the b after \xff survives.
    const Case cases[] = {
        {"Abc", U"Abc"},
        {"caf\xc3\xa9", U"caf\u00e9"},
        {"\xe2\x82\xac", U"\u20ac"},
        {"\xf0\x9f\x90\xad", U"\U0001F42D"},
        {"a\xff"
         "b",
         U"a\uFFFDb"},
        {"\xc3", U"\uFFFD"},                     // cut short at the end
        {"\xc0\xaf", U"\uFFFD\uFFFD"},           // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextLayout::DecodeUtf8(c.in), c.out) << c.in;
}

TEST(TextLayout, WrapsAtSpacesToStayInsideTheWidth) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    TextStyle s;
    s.size = 20;
    Rect wide{0, 0, 1000, 200}, narrow{0, 0, 90, 400};
    std::string text = "Use TrackPad To Look Around";
    TextBlock one = r.MeasureText(text, wide, s);
    TextBlock many = r.MeasureText(text, narrow, s);
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_GE(many.lineCount, 3);
    EXPECT_LE(many.width, 90.0f);
    s.wrap = false;
    EXPECT_EQ(r.MeasureText(text, narrow, s).lineCount, 1);
    s.wrap = true;
    // Explicit breaks always start a line; an empty line still counts.
    EXPECT_EQ(r.MeasureText("a\n\nb", wide, s).lineCount, 3);
    // A single word too long for the width is cut, never lost.
    TextBlock cut = r.MeasureText("Scorpian", {0, 0, 30, 400}, s);
    EXPECT_GE(cut.lineCount, 2);
    // One glyph for each of the eight letters: the cut adds and drops nothing.
    EXPECT_EQ(cut.glyphs.size(), 8u);
}

TEST(TextLayout, BestFitShrinksUntilTheTextFits) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    TextStyle s;
    s.size = 60;
    s.bestFit = true;
    s.minSize = 8;
    Rect box{0, 0, 150, 40};
    TextBlock b = r.MeasureText("Kill The Scorpian", box, s);
    // Strictly below 60 proves that the text shrank; minSize is the floor it may not pass.
    EXPECT_LT(b.pixelSize, 60);
    EXPECT_GE(b.pixelSize, 8);
    EXPECT_LE(b.width, 150.0f);
    EXPECT_LE(b.height, 40.0f);
    // Text that already fits keeps its size.
    EXPECT_EQ(r.MeasureText("Hi", {0, 0, 500, 200}, s).pixelSize, 60);
}
