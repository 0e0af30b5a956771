/*
 * Draws small UI scenes with the 2D renderer into the shared GL window, reads the frame back and
 * checks pixels, ink extents and renderer counters. Scenes go through Draw, which clears, brackets
 * the calls with Begin and End and captures the frame before swapping; AtUi and InkBox then turn
 * the picture's top-down rows into bottom-up UI coordinates. The renderer tests build their own
 * Renderer2D, so glyph caches and counters start fresh, while the window and its GL context are
 * shared. The texture lookup test draws nothing and works on files in a temporary directory.
 */
#include "GlTestWindow.h"

#include "platform/core/Log.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLibrary.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <functional>

namespace {

// Clears to black, runs the UI calls, returns the picture (rows top to bottom).
Bitmap Draw(Window& w, Renderer2D& r, const std::function<void()>& calls) {
    // Viewport and clear colour are set on each call because the tests share one GL context and
    // may inherit state from an earlier one. Passing the window size to Begin as well makes one UI
    // unit one pixel, which the exact coordinates below rely on.
    glViewport(0, 0, w.width(), w.height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.Begin(w.width(), w.height());
    calls();
    r.End();
    // The capture has to come before Swap, since GL leaves the back buffer's contents undefined
    // after it.
    Bitmap img = Screenshot::Capture(w);
    w.Swap();
    return img;
}

// Pixel of the picture at UI point (x, y) measured from the bottom-left.
Rgba8 AtUi(const Bitmap& img, int x, int y) {
    // UI y grows upward while row 0 is the top: in a picture 240 high, y = 0 reads row 239 and y =
    // 239 reads row 0.
    return img.At(x, img.height() - 1 - y);
}

// Bounding box of pixels brighter than `level` in UI coordinates (x0, y0, x1, y1 inclusive); x0 > x1 when none.
struct Box {
    int x0, y0, x1, y1;
};
Box InkBox(const Bitmap& img, int level = 100) {
    // Starts inside out, so the first ink pixel sets all four sides and a picture without ink
    // keeps x1 = y1 = -1.
    Box b{img.width(), img.height(), -1, -1};
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            Rgba8 c = AtUi(img, x, y);
            // One bright channel is enough, so pure red or blue shapes count as ink too.
            if (c.r > level || c.g > level || c.b > level) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
        }
    }
    return b;
}

} // namespace

TEST(Renderer2D, BarAtAKnownRectCoversExactlyThatRect) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    ASSERT_TRUE(r.ok()) << r.error();
    Bitmap img = Draw(*win, r, [&] { r.DrawRect({40, 30, 200, 20}, {0, 1, 0, 1}); });
    // The box's far sides are inclusive: 40 + 200 - 1 = 239 and 30 + 20 - 1 = 49. One row or
    // column too many or too few fails.
    Box b = InkBox(img);
    EXPECT_EQ(b.x0, 40);
    EXPECT_EQ(b.x1, 239);
    EXPECT_EQ(b.y0, 30);
    EXPECT_EQ(b.y1, 49);
    EXPECT_TRUE(Near(AtUi(img, 140, 40), 0, 255, 0, 2));
}

TEST(Renderer2D, LaterCallsDrawOverEarlierOnesAndAlphaBlends) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    Bitmap img = Draw(*win, r, [&] {
        r.DrawRect({0, 0, 100, 100}, {1, 0, 0, 1});
        r.DrawRect({50, 0, 100, 100}, {0, 0, 1, 0.5f});
    });
    // The three points are red alone, the overlap (x 50 to 99) and blue over black. Half blue over
    // red gives 0.5 * 255 = 128 in both channels; over black only the blue half remains.
    EXPECT_TRUE(Near(AtUi(img, 25, 50), 255, 0, 0, 2));
    EXPECT_TRUE(Near(AtUi(img, 75, 50), 128, 0, 128, 3)) << AtUi(img, 75, 50);
    EXPECT_TRUE(Near(AtUi(img, 125, 50), 0, 0, 128, 3)) << AtUi(img, 125, 50);
}

TEST(Renderer2D, FilledBarShowsOnlyTheFilledPartFromItsOrigin) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    struct Case {
        FillOrigin origin;
        Box expected;
    };
    // A 200 x 40 bar at (20, 20), 25% full.
    const Case cases[] = {
        {FillOrigin::Left, {20, 20, 69, 59}},
        {FillOrigin::Right, {170, 20, 219, 59}},
        {FillOrigin::Bottom, {20, 20, 219, 29}},
        {FillOrigin::Top, {20, 50, 219, 59}},
    };
    // A quarter of the 200 width is 50 pixels, so Left ends at 20 + 50 - 1 = 69 and Right starts
    // at 220 - 50 = 170. A quarter of the 40 height is 10, giving rows 20 to 29 for Bottom and 50
    // to 59 for Top.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "origin " << static_cast<int>(c.origin));
        Bitmap img = Draw(*win, r, [&] { r.DrawFilled({20, 20, 200, 40}, 0.25f, c.origin, nullptr, {1, 1, 1, 1}); });
        Box b = InkBox(img);
        EXPECT_EQ(b.x0, c.expected.x0) << int(c.origin);
        EXPECT_EQ(b.y0, c.expected.y0) << int(c.origin);
        EXPECT_EQ(b.x1, c.expected.x1) << int(c.origin);
        EXPECT_EQ(b.y1, c.expected.y1) << int(c.origin);
    }
    // A negative fraction must draw nothing, rather than a bar that grows backwards from its
    // origin; the empty box then reports x1 = -1.
    Bitmap none = Draw(*win, r, [&] {
        r.DrawFilled({20, 20, 200, 40}, -1.0f, FillOrigin::Left, nullptr, {1, 1, 1, 1});
    });
    EXPECT_LT(InkBox(none).x1, 0);
}

TEST(Renderer2D, TexturedQuadShowsThePictureTopUp) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    // Four different texels, so a picture that is flipped or mirrored puts a wrong colour at one
    // of the sample points.
    Bitmap pic(2, 2);
    pic.Set(0, 0, {255, 0, 0, 255}); // top-left red
    pic.Set(1, 0, {0, 255, 0, 255}); // top-right green
    pic.Set(0, 1, {0, 0, 255, 255}); // bottom-left blue
    pic.Set(1, 1, {255, 255, 255, 255});
    Texture t = Texture::FromBitmap(pic, false);
    Bitmap img = Draw(*win, r, [&] { r.DrawImage({100, 100, 40, 40}, &t, {1, 1, 1, 1}); });
    // Each texel becomes a 20 x 20 block of the 40 x 40 quad, and the samples lie 10 pixels into a
    // block, away from its borders. Red, the bitmap's first row, must appear at the higher UI y.
    EXPECT_TRUE(Near(AtUi(img, 110, 130), 255, 0, 0, 2)) << AtUi(img, 110, 130);
    EXPECT_TRUE(Near(AtUi(img, 130, 130), 0, 255, 0, 2)) << AtUi(img, 130, 130);
    EXPECT_TRUE(Near(AtUi(img, 110, 110), 0, 0, 255, 2)) << AtUi(img, 110, 110);
    // The tint multiplies.
    Bitmap tinted = Draw(*win, r, [&] { r.DrawImage({100, 100, 40, 40}, &t, {0.5f, 1, 1, 1}); });
    // This samples the white bottom-right texel, so the result is the tint itself: 0.5 * 255 =
    // 127.5, about 128, in red.
    EXPECT_TRUE(Near(AtUi(tinted, 130, 110), 128, 255, 255, 3)) << AtUi(tinted, 130, 110);
}

TEST(Renderer2D, RoundedCornersAndRingsLeaveTheirOutsideAndMiddleEmpty) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    Bitmap img = Draw(*win, r, [&] {
        r.DrawRect({10, 10, 100, 60}, {1, 1, 1, 1}, 20.0f);
        r.DrawRing({200, 100}, 40.0f, 6.0f, {1, 1, 1, 1});
    });
    // The corner arc has its centre at (30, 30) and radius 20; pixel (11, 11) is about 26 away and
    // so outside it. For the ring, 37 above the centre is within the 6-wide band below radius 40,
    // while (235, 135) is about 49 away yet still inside the ring's bounding box.
    EXPECT_EQ(AtUi(img, 11, 11).r, 0);             // corner cut away
    EXPECT_EQ(AtUi(img, 60, 11).r, 255);           // edge middle kept
    EXPECT_EQ(AtUi(img, 60, 40).r, 255);           // centre kept
    EXPECT_EQ(AtUi(img, 200, 100).r, 0);           // ring's hole
    EXPECT_GT(AtUi(img, 200, 137).r, 200);         // ring band
    EXPECT_EQ(AtUi(img, 200 + 35, 100 + 35).r, 0); // outside the ring near its box corner
}

TEST(Renderer2D, ClipKeepsDrawingInsideTheClipRect) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    Bitmap img = Draw(*win, r, [&] {
        r.PushClip({50, 50, 50, 50});
        r.DrawRect({0, 0, 300, 200}, {1, 1, 1, 1});
        r.PopClip();
        r.DrawRect({200, 10, 10, 10}, {1, 0, 0, 1});
    });
    // Unclipped, the white rect would start at x = 0, so x0 = 50 shows the cut. The lowest ink at
    // y = 10 belongs to the red rect, which lies outside the clip and appears only because PopClip
    // lifted it.
    Box b = InkBox(img);
    EXPECT_EQ(b.x0, 50);
    EXPECT_EQ(b.y0, 10);
    EXPECT_TRUE(Near(AtUi(img, 75, 75), 255, 255, 255, 1));
    EXPECT_TRUE(Near(AtUi(img, 40, 75), 0, 0, 0, 1));
    EXPECT_TRUE(Near(AtUi(img, 205, 15), 255, 0, 0, 1));
}

TEST(Renderer2D, TextInkStaysInsideItsRectAndFollowsAlignment) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    Rect rect{20, 40, 280, 60};
    struct Case {
        TextHAlign h;
        TextVAlign v;
    };
    // Pairs the values so that each horizontal and each vertical alignment runs once; the two axes
    // are checked separately below, so the other combinations are left out.
    const Case cases[] = {{TextHAlign::Left, TextVAlign::Top},
                          {TextHAlign::Center, TextVAlign::Middle},
                          {TextHAlign::Right, TextVAlign::Bottom}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "align " << static_cast<int>(c.h) << "," << static_cast<int>(c.v));
        TextStyle s;
        s.size = 20;
        s.horizontal = c.h;
        s.vertical = c.v;
        Bitmap img = Draw(*win, r, [&] { r.DrawText("Level 3", rect, s); });
        Box b = InkBox(img, 60);
        // Has to stop the test here: an empty box has its minimums at the picture size and its
        // maximums at -1, which would pass all four containment checks that follow.
        ASSERT_GE(b.x1, b.x0) << "no ink";
        EXPECT_GE(b.x0, 20);
        EXPECT_LE(b.x1, 299);
        EXPECT_GE(b.y0, 40);
        EXPECT_LE(b.y1, 99);
        // The rect spans x 20 to 299 and y 40 to 99, so its middle is (160, 70). The margins in
        // the switches leave room for the blank space fonts keep around glyphs, as ink rarely
        // touches the edge it is aligned to.
        float inkMidX = (b.x0 + b.x1) * 0.5f, inkMidY = (b.y0 + b.y1) * 0.5f;
        switch (c.h) {
        case TextHAlign::Left: EXPECT_LT(b.x0, 26); break;
        case TextHAlign::Center: EXPECT_NEAR(inkMidX, 160.0f, 4.0f); break;
        case TextHAlign::Right: EXPECT_GT(b.x1, 292); break;
        }
        switch (c.v) {
        case TextVAlign::Top: EXPECT_GT(b.y1, 90); break;
        case TextVAlign::Middle: EXPECT_NEAR(inkMidY, 70.0f, 6.0f); break;
        case TextVAlign::Bottom: EXPECT_LT(b.y0, 50); break;
        }
    }
}

TEST(Renderer2D, TextTakesItsColourAndBoldIsHeavier) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    TextStyle s;
    s.size = 40;
    s.color = {1, 0, 0, 1};
    // Red text on black leaves the glyph's coverage in the red channel, so this counts pixels that
    // are more than half covered.
    auto inkCount = [](const Bitmap& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.At(x, y).r > 128;
        return n;
    };
    Bitmap regular = Draw(*win, r, [&] { r.DrawText("HHHH", {10, 10, 300, 100}, s); });
    s.bold = true;
    Bitmap bold = Draw(*win, r, [&] { r.DrawText("HHHH", {10, 10, 300, 100}, s); });
    EXPECT_GT(inkCount(regular), 200);
    // Bold needs over a fifth more ink: with 1000 regular pixels it must have at least 1201. A
    // bold flag that is ignored gives equal counts and fails.
    EXPECT_GT(inkCount(bold), inkCount(regular) * 6 / 5);
    Box b = InkBox(regular, 60);
    Rgba8 c = AtUi(regular, b.x0 + 1, (b.y0 + b.y1) / 2); // inside the first H's stem
    EXPECT_GT(c.r, 150) << c;
    EXPECT_LT(c.g, 30) << c;
}

TEST(Renderer2D, GlyphsAreRenderedOnceAndCached) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    TextStyle s;
    s.size = 18;
    FontFace& face = r.fonts().Face(false, 18);
    // Keeps the glyph's address from before the draw. The face is asked for with the same weight
    // and size as the style, so DrawText should find this entry; finding the address unchanged
    // afterwards shows the entry was neither replaced nor moved.
    const Glyph* first = &face.GetGlyph(U'A');
    Draw(*win, r, [&] { r.DrawText("AAAA", {0, 0, 300, 50}, s); });
    EXPECT_EQ(first, &face.GetGlyph(U'A'));
    EXPECT_EQ(r.stats().drawCalls, 1); // text and shapes share the atlas page
}

TEST(Renderer2D, MissingFontDrawsBoxesAndWarnsOnce) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    // The capture starts before the font files change, so a warning raised at the change or at
    // first use is counted either way.
    LogCapture log;
    r.fonts().SetFontFiles("", "");
    TextStyle s;
    s.size = 30;
    Bitmap img = Draw(*win, r, [&] {
        r.DrawText("abc", {10, 10, 300, 100}, s);
        // Different letters in a second call, so a warning given per call or per glyph would push
        // the count past one.
        r.DrawText("def", {10, 120, 300, 100}, s);
    });
    Box b = InkBox(img, 60);
    EXPECT_GT(b.x1 - b.x0, 30); // three visible boxes
    EXPECT_TRUE(r.fonts().Face(false, 30).placeholder());
    int warnings = 0;
    for (const auto& l : log.lines())
        warnings += l.level == LogLevel::Warning && l.text.find("font") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(TextureLibrary, MissingOrUnsafeNamesGiveThePlaceholderWithAWarning) {
    REQUIRE_GL_WINDOW(win);
    namespace fs = std::filesystem;
    // The process id keeps test runs that overlap in time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("hm_tex_" + std::to_string(::getpid()));
    fs::create_directories(dir / "ui");
    // Width and height differ, so swapped dimensions would show in the checks below.
    Bitmap pic(4, 2, {10, 20, 30, 255});
    ASSERT_TRUE(pic.WritePng((dir / "ui" / "logo.png").string()));
    TextureLibrary lib;
    lib.AddSearchPath(dir.string());
    LogCapture log;
    const Texture* logo = lib.Get("ui/logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(lib.IsPlaceholder(logo));
    EXPECT_EQ(logo->width(), 4);
    // The extension is optional: both spellings reach the same file, and a successful lookup logs
    // nothing.
    EXPECT_EQ(lib.Get("ui/logo.png")->height(), 2);
    EXPECT_TRUE(log.lines().empty());
    // A name that matches no file, one that climbs out with a parent step and an absolute path.
    // Asking twice for each makes six lookups but must log three lines.
    for (const char* bad : {"nothing_here", "../ui/logo.png", "/etc/passwd"}) {
        EXPECT_TRUE(lib.IsPlaceholder(lib.Get(bad))) << bad;
        lib.Get(bad); // asked again: no second warning
    }
    EXPECT_EQ(log.lines().size(), 3u);
    fs::remove_all(dir);
}

TEST(Renderer2D, AnOpaqueFullScreenRectHidesWhatCameBeforeItExactlyAsDrawn) {
    REQUIRE_GL_WINDOW(win);
    Renderer2D r;
    ASSERT_TRUE(r.ok()) << r.error();
    int w = win->width(), h = win->height();
    const Vector4 backdrop{0.16f, 0.11f, 0.08f, 1.0f};
    struct Case {
        const char* what;
        Rect rect;
        Vector4 color;
        bool clipped;
        bool cleared;
    };
    // A clear is expected only for an opaque rect that covers the whole screen with no clip
    // active. The last three cases each break one of these conditions and must be drawn as
    // ordinary quads.
    const Case cases[] = {
        {"the whole screen", {0, 0, float(w), float(h)}, backdrop, false, true},
        {"past every edge", {-5, -5, float(w) + 10, float(h) + 10}, backdrop, false, true},
        {"one pixel short", {1, 0, float(w) - 1, float(h)}, backdrop, false, false},
        {"translucent", {0, 0, float(w), float(h)}, {0.16f, 0.11f, 0.08f, 0.5f}, false, false},
        {"under a clip", {0, 0, float(w), float(h)}, backdrop, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap img = Draw(*win, r, [&] {
            r.DrawRect({10, 10, 50, 50}, {1, 1, 1, 1}); // under the backdrop
            if (c.clipped) r.PushClip({0, 0, float(w) / 2, float(h)});
            r.DrawRect(c.rect, c.color);
            if (c.clipped) r.PopClip();
            r.DrawRect({100, 100, 20, 20}, {0, 0, 1, 1}); // over it
        });
        EXPECT_EQ(r.stats().clears, c.cleared ? 1 : 0);
        // The first two points lie in the white and the blue square. The third is right of the
        // middle, outside both squares and beyond the half-width clip, so it shows the backdrop
        // alone, or black when clipped.
        Rgba8 under = AtUi(img, 30, 30), over = AtUi(img, 110, 110), open = AtUi(img, w / 2 + 20, h / 2);
        EXPECT_EQ(over.b, 255);
        EXPECT_EQ(over.r, 0);
        if (c.cleared) {
            // Exactly the bytes a drawn quad of that colour gives (0.16 * 255 = 40.8 -> 41 ...).
            EXPECT_EQ(under.r, 41);
            // 0.11 * 255 = 28.05 gives 28 and 0.08 * 255 = 20.4 gives 20.
            EXPECT_EQ(under.g, 28);
            EXPECT_EQ(under.b, 20);
            EXPECT_EQ(open.r, 41);
        }
        if (c.rect.x > 0) {
            EXPECT_EQ(under.r, 41) << "the drawn quad covers it too";
            EXPECT_EQ(AtUi(img, 0, h / 2).r, 0) << "the uncovered column stays black";
        }
        if (c.color.a < 1.0f) {
            // Half white plus half backdrop is about 127 + 20 = 148 in red, against 41 if the
            // square had been dropped.
            EXPECT_GT(under.r, 100) << "the white square shows through";
        }
        if (c.clipped) {
            EXPECT_EQ(open.r, 0) << "outside the clip nothing is drawn";
        }
    }
}

TEST(Renderer2D, AProgramPerLookDrawsTheSamePixelsAsTheOneProgram) {
    REQUIRE_GL_WINDOW(win);
    Renderer2DOptions one;
    one.oneProgram = true;
    // The two renderers differ only in oneProgram, so a differing pixel points at the choice of
    // shader program.
    Renderer2D each, single(one);
    Bitmap checker(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checker.Set(x, y, (x + y) % 2 ? Rgba8{255, 255, 255, 255} : Rgba8{40, 80, 200, 255});
    Texture t = Texture::FromBitmap(checker);
    TextStyle s;
    s.size = 20;
    s.color = {1, 1, 0, 0.9f};
    // Mixes plain, rounded, ring, text, image, triangle and radial drawing, with translucent
    // shapes that overlap. Regrouping the calls by program would change the blending, so the
    // picture also checks that call order is kept.
    auto calls = [&](Renderer2D& r) {
        r.DrawRect({10, 10, 120, 60}, {0.2f, 0.6f, 0.9f, 0.8f});
        r.DrawRect({30, 20, 100, 90}, {0.9f, 0.3f, 0.2f, 0.7f}, 18.0f);
        r.DrawRing({200, 120}, 50, 8, {1, 1, 1, 0.6f});
        r.DrawCircle({260, 60}, 30, {0.1f, 0.9f, 0.4f, 1});
        r.DrawBorder({150, 150, 120, 60}, {1, 0.5f, 0, 1}, 4, 10);
        r.DrawText("Find The Knife", {20, 180, 280, 40}, s);
        r.DrawImage({220, 160, 60, 60}, &t, {1, 1, 1, 0.9f}, {}, 12.0f);
        r.DrawTriangle({150, 20}, {220, 30}, {180, 90}, {0.5f, 0.2f, 0.8f, 0.8f});
        r.DrawRadialFilled({40, 120, 70, 70}, 0.6f, nullptr, {0.9f, 0.9f, 0.9f, 0.7f});
    };
    Bitmap a = Draw(*win, single, [&] { calls(single); });
    Bitmap b = Draw(*win, each, [&] { calls(each); });
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += !(a.At(x, y) == b.At(x, y));
    EXPECT_EQ(differing, 0);
    // Changing the program ends a batch, so the renderer with several programs needs more draw
    // calls for the same scene; equal counts would mean that both took the same path.
    EXPECT_GT(each.stats().drawCalls, single.stats().drawCalls) << "plain, shaped and textured quads part ways";
}
