/*
 * Builds small UI hierarchies and overlay layers in code, draws them into the shared GL window and
 * checks pixels of the picture read back. A test sets Screen to the window's size first, because
 * layout rects depend on that size and may be read before the first frame. It then calls Frame,
 * which draws, captures and swaps, and reads colours through AtUi in UI coordinates. A change made
 * between two Frame calls shows what the renderer picks up at the next draw. Engine state and
 * overlay layers are global, so the fixture clears them around the tests.
 */
#include "UiPicture.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/OverlayDrawList.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuild.h"
#include "support/EngineReset.h"

#include <epoxy/gl.h>

namespace {

// Googletest makes a new fixture object for each test, so each has its own UiPicture, whose
// renderers are built at its first Frame. That call needs a GL context, so REQUIRE_GL_WINDOW has
// to come before it.
class UiRendererTest : public ::testing::Test {
protected:
    // Clears on the way in as well as out, so layers left by another suite in the same process
    // cannot show up in the picture.
    void SetUp() override {
        hm_test::ResetEngineState();
        OverlayDrawList::ClearAll();
    }
    void TearDown() override {
        OverlayDrawList::ClearAll();
        hm_test::ResetEngineState();
    }

    Bitmap Frame(Window& w) { return picture_.Frame(w); }
    static Rgba8 AtUi(const Bitmap& img, float x, float y) { return UiPicture::AtUi(img, x, y); }
    static Vector2 Mid(const Rect& r) { return r.center(); }

    UiPicture picture_;
};

// The laid-out rect in screen pixels from the bottom left, the space AtUi reads. The object must
// have a RectTransform, as the result of GetComponent is dereferenced at once.
Rect RectOf(GameObject& go) {
    return go.GetComponent<RectTransform>()->ScreenRect();
}

} // namespace

TEST_F(UiRendererTest, ImageBarIsDrawnAtItsLayoutRect) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& bar = UiBuild::Image(canvas, "Bar", UiRect::At({0.5f, 0}, {0, 100}, {1200, 80}), "", {1, 1, 0, 1});
    // The window is 320 pixels wide and the canvas is laid out for 1920 units, a scale of 1/6, so
    // the bar is about 200 pixels wide.
    Rect r = RectOf(bar);
    Bitmap img = Frame(*win);
    // The samples keep 2 pixels inside and 3 outside the edges, since a scaled edge may fall
    // between pixels: 80 units come to 13.3 pixels.
    EXPECT_TRUE(Near(AtUi(img, r.x + 2, r.y + 2), 255, 255, 0, 2));
    EXPECT_TRUE(Near(AtUi(img, r.xMax() - 2, r.yMax() - 2), 255, 255, 0, 2));
    EXPECT_TRUE(Near(AtUi(img, r.x - 3, Mid(r).y), 0, 0, 0, 2));
    EXPECT_TRUE(Near(AtUi(img, Mid(r).x, r.yMax() + 3), 0, 0, 0, 2));
    // Inactive objects and disabled canvases draw nothing.
    bar.SetActive(false);
    EXPECT_TRUE(Near(AtUi(Frame(*win), Mid(r).x, Mid(r).y), 0, 0, 0, 2));
    bar.SetActive(true);
    // The bar is active again by now, so only the disabled canvas can turn the spot black.
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(Near(AtUi(Frame(*win), Mid(r).x, Mid(r).y), 0, 0, 0, 2));
}

TEST_F(UiRendererTest, ChildrenDrawOverParentsAndHigherCanvasesOverLower) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    GameObject& low = UiBuild::Canvas("Low", 5);
    GameObject& high = UiBuild::Canvas("High", 1); // created first below, drawn first: order must come from sorting
    // Set after creation, so the sort has to use the current value: 10 beats the 5 of Low, where
    // the 1 passed above would lose.
    high.GetComponent<Canvas>()->sortingOrder = 10;
    GameObject& back = UiBuild::Image(low, "Back", UiRect::Fill(), "", {1, 0, 0, 1});
    UiBuild::Image(back, "Child", UiRect::Centered({-400, 0}, {300, 300}), "", {0, 1, 0, 1});
    UiBuild::Image(high, "Top", UiRect::Centered({400, 0}, {300, 300}), "", {0, 0, 1, 1});
    Bitmap img = Frame(*win);
    // Canvas units to pixels. At 320 / 1920 = 1/6 the child's centre, 400 units left of the
    // middle, is sampled at 160 - 66.7 = 93.3, which AtUi truncates to 93.
    float sx = win->width() / 1920.0f;
    Vector2 c(win->width() * 0.5f, win->height() * 0.5f);
    EXPECT_TRUE(Near(AtUi(img, c.x - 400 * sx, c.y), 0, 255, 0, 2));
    EXPECT_TRUE(Near(AtUi(img, c.x + 400 * sx, c.y), 0, 0, 255, 2));
    EXPECT_TRUE(Near(AtUi(img, c.x, c.y), 255, 0, 0, 2));
}

TEST_F(UiRendererTest, PressedButtonLooksDarkerAndDisabledFades) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& go = UiBuild::Button(canvas, "PlayButton", "", UiRect::Centered({0, 0}, {600, 300}));
    // White leaves the tint of each state unscaled; with a dark colour the gaps of 30 and 60 below
    // might not be reached.
    go.GetComponent<Image>()->color = {1, 1, 1, 1};
    Button& b = *go.GetComponent<Button>();
    Vector2 m = Mid(RectOf(go));
    Rgba8 normal = AtUi(Frame(*win), m.x, m.y);
    b.SetPressed(true);
    Rgba8 pressed = AtUi(Frame(*win), m.x, m.y);
    // Released before it is disabled, so the third frame shows the disabled look alone. Over the
    // black clear, a lower alpha reads as less red, just as a darker tint does.
    b.SetPressed(false);
    b.interactable = false;
    Rgba8 disabled = AtUi(Frame(*win), m.x, m.y);
    EXPECT_GT(int(normal.r), int(pressed.r) + 30) << normal << " " << pressed;
    EXPECT_GT(int(normal.r), int(disabled.r) + 60) << normal << " " << disabled;
}

TEST_F(UiRendererTest, SliderFillCoversItsValueAndFilledImagesTheirAmount) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& s = UiBuild::Slider(canvas, "loadingbar", UiRect::Centered({0, 200}, {1600, 100}), 0, 100, 25);
    Slider& slider = *s.GetComponent<Slider>();
    slider.SetValue(25);
    GameObject& dial = UiBuild::Image(canvas, "Dial", UiRect::Centered({0, -200}, {1600, 100}), "", {1, 0, 1, 1});
    Image& di = *dial.GetComponent<Image>();
    di.type = Image::Type::Filled;
    di.fillMethod = Image::FillMethod::Horizontal;
    di.fillAmount = 0.75f;
    Engine::Step(1.0f / 60.0f);
    Rect sr = RectOf(s), dr = RectOf(dial);
    Bitmap img = Frame(*win);
    // At 25 of 100 the fill ends at a quarter of the width, so 0.1 lies inside it and 0.6 beyond.
    Rgba8 fillArea = AtUi(img, sr.x + sr.width * 0.1f, Mid(sr).y);
    Rgba8 emptyArea = AtUi(img, sr.x + sr.width * 0.6f, Mid(sr).y);
    EXPECT_NE(fillArea, emptyArea) << fillArea << " " << emptyArea;
    // No engine step runs between this call and the next frame, so the new value must reach the
    // fill without one. At 80 the spot at 0.6 takes on the fill colour.
    slider.SetValue(80);
    Bitmap later = Frame(*win);
    EXPECT_EQ(AtUi(later, sr.x + sr.width * 0.6f, Mid(sr).y), fillArea);
    // The fill of 0.75 ends midway between the samples at 0.7 and 0.8, about 13 pixels from either
    // in a bar 267 pixels wide.
    EXPECT_TRUE(Near(AtUi(img, dr.x + dr.width * 0.7f, Mid(dr).y), 255, 0, 255, 2));
    EXPECT_TRUE(Near(AtUi(img, dr.x + dr.width * 0.8f, Mid(dr).y), 0, 0, 0, 2));
    di.fillMethod = Image::FillMethod::Radial360;
    di.fillAmount = 0.25f; // from straight down clockwise: the lower-left quarter
    Bitmap radial = Frame(*win);
    // The samples tell direction and start apart: running the other way from the bottom would
    // colour the lower right, and starting at the left would colour the upper left.
    EXPECT_TRUE(Near(AtUi(radial, dr.x + dr.width * 0.2f, dr.y + dr.height * 0.2f), 255, 0, 255, 2));
    EXPECT_TRUE(Near(AtUi(radial, dr.x + dr.width * 0.8f, dr.y + dr.height * 0.2f), 0, 0, 0, 2));
    EXPECT_TRUE(Near(AtUi(radial, dr.x + dr.width * 0.2f, dr.y + dr.height * 0.8f), 0, 0, 0, 2));
}

TEST_F(UiRendererTest, TextIsSetInsideItsRectAtTheCanvasScale) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    GameObject& canvas = UiBuild::Canvas("Canvas");
    // At the scale of 1/6 the font size of 120 comes to 20 pixels; set without the scale, the line
    // would be far too large for its rect of about 267 by 50 pixels.
    GameObject& t = UiBuild::Text(canvas, "ObjectiveText", "Eat The Banana", UiRect::Centered({0, 0}, {1600, 300}), 120,
                                  TextAnchor::MiddleCenter, {1, 1, 1, 1});
    Rect r = RectOf(t);
    Bitmap img = Frame(*win);
    int ink = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // Dim pixels, such as the soft edges of glyphs, count neither as ink nor as overflow.
            if (img.At(x, y).r < 100) continue;
            // Bitmap rows count from the top but the rect from the bottom: in a window 240 high,
            // row 0 becomes 239.
            float uy = static_cast<float>(img.height() - 1 - y);
            (r.Contains({static_cast<float>(x), uy}) ? ink : outside)++;
        }
    }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiRendererTest, SpritesShapesIconsAndMissingPicturesAreVisible) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    Sprites::Define("TestCircle", {0, 1, 0, 1}, "circle");
    Sprites::Define("TestPlay", {1, 1, 1, 1}, "icon:play");
    Sprites::Define("TestUnknownIcon", {1, 1, 1, 1}, "icon:no-such-icon");
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& circle = UiBuild::Image(canvas, "C", UiRect::Centered({-600, 0}, {400, 400}), "TestCircle");
    GameObject& play = UiBuild::Image(canvas, "P", UiRect::Centered({0, 0}, {400, 400}), "TestPlay");
    // An unknown icon and an undefined sprite fail differently: the first must draw a bright
    // frame, the second something magenta.
    GameObject& unknown = UiBuild::Image(canvas, "U", UiRect::Centered({600, 0}, {400, 400}), "TestUnknownIcon");
    GameObject& missing = UiBuild::Image(canvas, "M", UiRect::Centered({0, 400}, {300, 150}), "NeverDefinedSprite");
    Bitmap img = Frame(*win);
    Rect cr = RectOf(circle), pr = RectOf(play), ur = RectOf(unknown), mr = RectOf(missing);
    EXPECT_TRUE(Near(AtUi(img, Mid(cr).x, Mid(cr).y), 0, 255, 0, 2));
    EXPECT_TRUE(Near(AtUi(img, cr.x + 1, cr.y + 1), 0, 0, 0, 2)); // round, not square
    EXPECT_GT(AtUi(img, Mid(pr).x, Mid(pr).y).r, 200);            // the play triangle's middle
    EXPECT_TRUE(Near(AtUi(img, pr.x + 1, pr.yMax() - 2), 0, 0, 0, 2));
    // Counting along the middle row leaves the exact place and thickness of the frame's sides
    // open.
    int frame = 0;
    for (float x = ur.x; x < ur.xMax(); x += 1.0f) frame += AtUi(img, x, Mid(ur).y).r > 200;
    EXPECT_GT(frame, 1); // at least the frame's two sides
    // Some magenta is enough, not a solid fill: of the roughly 50 pixels across, more than 3 must
    // match within a wide tolerance.
    int magenta = 0;
    for (float x = mr.x + 1; x < mr.xMax() - 1; x += 1.0f) magenta += Near(AtUi(img, x, Mid(mr).y), 255, 0, 255, 30);
    EXPECT_GT(magenta, 3);
}

TEST_F(UiRendererTest, OverlayLayersDrawOverCanvasesByDepthThenName) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    GameObject& canvas = UiBuild::Canvas("Canvas");
    UiBuild::Image(canvas, "Back", UiRect::Fill(), "", {0, 0, 1, 1});
    // Each layer's box overlaps the next one's: the name order alone would draw them the other way round.
    OverlayDrawList::Set("a-top", {OverlayDrawList::Box({40, 100, 40, 40}, {0, 1, 0, 1})}, OverlayDrawList::Top);
    // Given no depth, a layer sits between Under and Top. The boxes span x 40 to 80, 20 to 60 and
    // 0 to 40, so x = 50 lies in the top and middle ones, x = 30 in the middle and under ones, and
    // x = 10 in the under one alone.
    OverlayDrawList::Set("b-middle", {OverlayDrawList::Box({20, 100, 40, 40}, {1, 0, 0, 1})});
    OverlayDrawList::Set("c-under", {OverlayDrawList::Box({0, 100, 40, 40}, {1, 1, 1, 1})}, OverlayDrawList::Under);
    Bitmap img = Frame(*win);
    // Overlay rects are in window pixels, without the canvas scale, so the samples use the box
    // numbers directly.
    EXPECT_TRUE(Near(AtUi(img, 10, 120), 255, 255, 255, 2)) << "the under layer covers the canvas";
    EXPECT_TRUE(Near(AtUi(img, 30, 120), 255, 0, 0, 2)) << "the middle layer covers the under one";
    EXPECT_TRUE(Near(AtUi(img, 50, 120), 0, 255, 0, 2)) << "the top layer covers the middle one";
    EXPECT_TRUE(Near(AtUi(img, 100, 120), 0, 0, 255, 2));

    OverlayDrawList::Clear("a-top");
    EXPECT_TRUE(Near(AtUi(Frame(*win), 50, 120), 255, 0, 0, 2)) << "a cleared layer draws nothing";
}

TEST_F(UiRendererTest, AnOverlaySourceIsAskedAtEveryDrawAndIconsDrawInTheirColour) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    int draws = 0;
    // The lambda refers to the local counter, so nothing may draw this source once the test body
    // has returned. Odd calls give red and even ones green; a list kept from the first draw would
    // leave the second frame red.
    OverlayDrawList::SetSource("live", [&] {
        ++draws;
        Vector4 c = draws % 2 ? Vector4(1, 0, 0, 1) : Vector4(0, 1, 0, 1);
        return std::vector<OverlayCommand>{OverlayDrawList::Box({10, 10, 20, 20}, c),
                                           OverlayDrawList::Icon("close", {100, 100, 60, 60}, {1, 1, 0, 1})};
    });
    Bitmap first = Frame(*win);
    Bitmap second = Frame(*win);
    EXPECT_EQ(draws, 2);
    EXPECT_TRUE(Near(AtUi(first, 20, 20), 255, 0, 0, 2));
    EXPECT_TRUE(Near(AtUi(second, 20, 20), 0, 255, 0, 2));
    // The cross of "close" runs through the middle of its box and leaves the corners empty.
    EXPECT_TRUE(Near(AtUi(second, 130, 130), 255, 255, 0, 30));
    EXPECT_TRUE(Near(AtUi(second, 101, 158), 0, 0, 0, 2));
}

TEST_F(UiRendererTest, ATurnSpinsTheElementsOwnPictureButNotItsChildren) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    Sprites::Define("TestArrow", {1, 1, 0, 1}, "triangle");
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& arrow = UiBuild::Image(canvas, "Arrow", UiRect::Centered({0, 200}, {600, 600}), "TestArrow");
    GameObject& label = UiBuild::Image(arrow, "Label", UiRect::At({0.5f, 0}, {0, -150}, {600, 100}), "TestArrow");
    // Both rects are taken before the turn and used after it too, so the sample points stay fixed
    // while the picture spins under them.
    Rect ar = RectOf(arrow), lr = RectOf(label);
    Bitmap upright = Frame(*win);
    // Pointing up, the triangle is wide at the bottom and empty at the top corners.
    EXPECT_TRUE(Near(AtUi(upright, ar.x + ar.width * 0.1f, ar.y + ar.height * 0.1f), 255, 255, 0, 2));
    EXPECT_TRUE(Near(AtUi(upright, ar.x + ar.width * 0.1f, ar.y + ar.height * 0.9f), 0, 0, 0, 2));
    arrow.transform().SetLocalEulerAngles({0, 0, 180});
    Bitmap turned = Frame(*win);
    // A half turn about the centre brings what was at (0.9, 0.1) to (0.1, 0.9), so a filled bottom
    // corner now shows at the top left.
    EXPECT_TRUE(Near(AtUi(turned, ar.x + ar.width * 0.1f, ar.y + ar.height * 0.9f), 255, 255, 0, 2));
    EXPECT_TRUE(Near(AtUi(turned, ar.x + ar.width * 0.1f, ar.y + ar.height * 0.1f), 0, 0, 0, 2));
    // The child stays where the layout puts it, upright.
    EXPECT_TRUE(Near(AtUi(turned, lr.x + lr.width * 0.1f, lr.y + lr.height * 0.1f), 255, 255, 0, 2));
    // Had the child spun about its own middle as well, this top corner would be yellow.
    EXPECT_TRUE(Near(AtUi(turned, lr.x + lr.width * 0.05f, lr.y + lr.height * 0.95f), 0, 0, 0, 2));
}

TEST_F(UiRendererTest, ANestedCanvasDrawsOnceInTheHierarchyOrderOfItsRoot) {
    REQUIRE_GL_WINDOW(win);
    Screen::SetSize(win->width(), win->height());
    GameObject& outer = UiBuild::Canvas("Outer", 0);
    GameObject& inner = GameObject::Create("Inner", &outer);
    // Stretched over the outer canvas, so offsets in both count from the same centre and the blue
    // square lands in the middle of the green one.
    inner.AddComponent<RectTransform>().Stretch();
    inner.AddComponent<Canvas>();
    GameObject& half = UiBuild::Image(inner, "HalfRed", UiRect::Centered({-300, 0}, {400, 400}), "", {1, 0, 0, 0.5f});
    GameObject& shared = UiBuild::Image(inner, "Green", UiRect::Centered({300, 0}, {400, 400}), "", {0, 1, 0, 1});
    UiBuild::Image(outer, "BlueOverGreen", UiRect::Centered({300, 0}, {200, 200}), "", {0, 0, 1, 1});
    Bitmap img = Frame(*win);
    // Once: half red over black (twice would be redder).
    Rgba8 h = AtUi(img, Mid(RectOf(half)).x, Mid(RectOf(half)).y);
    // Half alpha over black gives 255 * 0.5, about 128; a second pass would raise it to about 191.
    EXPECT_TRUE(Near(h, 128, 0, 0, 3)) << h;
    // The outer canvas's later child covers the nested canvas's picture.
    Rgba8 s = AtUi(img, Mid(RectOf(shared)).x, Mid(RectOf(shared)).y);
    // If the nested canvas were drawn again as a root after the outer one, green would cover the
    // blue here.
    EXPECT_TRUE(Near(s, 0, 0, 255, 2)) << s;
    // Disabling the nested canvas hides only what is under it.
    inner.GetComponent<Canvas>()->SetEnabled(false);
    Bitmap off = Frame(*win);
    EXPECT_TRUE(Near(AtUi(off, Mid(RectOf(half)).x, Mid(RectOf(half)).y), 0, 0, 0, 2));
    // The blue square belongs to the outer canvas, so it stays when the green under it goes.
    EXPECT_TRUE(Near(AtUi(off, Mid(RectOf(shared)).x, Mid(RectOf(shared)).y), 0, 0, 255, 2));
}
