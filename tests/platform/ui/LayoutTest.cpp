/*
 * Checks how canvas scale, anchors, offsets, pivots and local scale combine into screen
 * rectangles, and how changes to them are noticed. Expected values are worked out by hand for a
 * 1920x1080 reference, with y growing upwards from the bottom left; tests that set no screen size
 * expect one of that same size, where the scale is 1. The last two tests cover the change stamps
 * on RectTransform and the memo that keeps a layout, which must agree with a fresh UiLayout after
 * each kind of change.
 */
#include "UiTestSupport.h"

#include "platform/core/Input.h"
#include "platform/ui/UiWatch.h"

#include <functional>

// The scale is the geometric mean of width/1920 and height/1080, capped at width/1920 while
// fitReferenceWidth is on. For 2400x1080 that is sqrt(1.25 * 1) = 1.118, under the cap of 1.25;
// for 720x1280 the mean is 0.667 and the cap of 0.375 wins.
TEST_F(UiTest, CanvasScaleFollowsScreenWithHalfWidthHalfHeightMatch) {
    struct Case {
        int w, h;
        float expected;
    };
    const Case cases[] = {
        {1920, 1080, 1.0f},
        {3840, 2160, 2.0f},
        {960, 540, 0.5f},
        {1920, 540, std::sqrt(0.5f)}, // width says 1, height says 0.5: geometric middle
        {2400, 1080, std::sqrt(1.25f)},
        // Narrower than the reference shape: never wider than the screen (the blend would say 0.667 and 0.616).
        {720, 1280, 0.375f},
        {1024, 768, 1024.0f / 1920.0f},
    };
    GameObject& canvas = UiBuild::Canvas("Canvas");
    // One canvas serves all the sizes, so a scale kept from the previous screen would fail the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), c.expected, 1e-4f) << c.w << "x" << c.h;
        // The canvas covers the whole screen in real pixels, whatever its scale.
        ExpectRect(canvas.GetComponent<RectTransform>()->ScreenRect(), 0, 0, static_cast<float>(c.w),
                   static_cast<float>(c.h));
    }
    // Off, the blend alone holds on a portrait screen.
    canvas.GetComponent<Canvas>()->fitReferenceWidth = false;
    Screen::SetSize(720, 1280);
    // With the cap off, 0.375 * 1.185 = 0.444, whose root is 0.667.
    EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), std::sqrt(0.375f * 1280.0f / 1080.0f), 1e-4f);
}

TEST_F(UiTest, AnchorsPivotAndOffsetPlaceTheRectangle) {
    GameObject& canvas = UiBuild::Canvas("Canvas");
    struct Case {
        const char* what;
        UiRect rect;
        Rect expected;
    };
    // At uses its first argument as both anchor and pivot, so the offset runs from a screen corner
    // to the same corner of the element. Top right: the right edge is 1920 - 10 = 1910, so x =
    // 1910 - 100 = 1810, and y = 1080 - 10 - 50 = 1020. Centred with a y offset of -50 moves down,
    // from 490 to 440. Fill(10) takes 10 off each side, leaving 1900 by 1060.
    const Case cases[] = {
        {"centred", UiRect::Centered({0, 0}, {200, 100}), {860, 490, 200, 100}},
        {"centred, offset", UiRect::Centered({100, -50}, {200, 100}), {960, 440, 200, 100}},
        {"top right", UiRect::At({1, 1}, {-10, -10}, {100, 50}), {1810, 1020, 100, 50}},
        {"bottom left", UiRect::At({0, 0}, {20, 30}, {100, 50}), {20, 30, 100, 50}},
        {"stretched, inset", UiRect::Fill(10), {10, 10, 1900, 1060}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& go = UiBuild::Rect(canvas, c.what, c.rect);
        Rect r = go.GetComponent<RectTransform>()->ScreenRect();
        SCOPED_TRACE(c.what);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(UiTest, ReferencePixelsScaleWithTheScreen) {
    Screen::SetSize(3840, 2160);
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& panel = UiBuild::Rect(canvas, "Panel", UiRect::At({1, 1}, {-10, -10}, {100, 50}));
    // The scale is 2, so offset and size both double: x = 3840 - 20 - 200 = 3620 and y = 2160 - 20
    // - 100 = 2040.
    ExpectRect(panel.GetComponent<RectTransform>()->ScreenRect(), 3620, 2040, 200, 100);
    // A child is laid out in its parent, in the same scaled units.
    GameObject& child = UiBuild::Rect(panel, "Child", UiRect::At({0, 0}, {5, 5}, {10, 10}));
    // The offset of 5 becomes 10 pixels from the panel's bottom left corner: 3620 + 10 and 2040 +
    // 10.
    ExpectRect(child.GetComponent<RectTransform>()->ScreenRect(), 3630, 2050, 20, 20);
}

TEST_F(UiTest, LocalScaleGrowsAboutThePivotAndScalesChildren) {
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& logo = UiBuild::Rect(canvas, "Logo", UiRect::Centered({0, 0}, {200, 100}));
    logo.transform().localScale = Vector3(1.5f);
    // The pivot is the centre, so (960, 540) stays put while 200x100 grows to 300x150: x = 960 -
    // 150 and y = 540 - 75.
    ExpectRect(logo.GetComponent<RectTransform>()->ScreenRect(), 810, 465, 300, 150);
    GameObject& child = UiBuild::Rect(logo, "Child", UiRect::At({0, 0}, {10, 10}, {20, 20}));
    // The parent's scale applies to the child's offset as well as its size: 10 becomes 15, giving
    // 810 + 15 and 465 + 15, and 20 becomes 30.
    ExpectRect(child.GetComponent<RectTransform>()->ScreenRect(), 825, 480, 30, 30);
}

TEST_F(UiTest, SetScreenPositionPutsThePivotOnThePoint) {
    Screen::SetSize(1280, 720);
    GameObject& canvas = UiBuild::Canvas("Canvas");
    // The container is offset from the screen's corner, so the marker's position has to be
    // converted into its parent's space; writing the screen point straight into the offset would
    // fail.
    GameObject& container = UiBuild::Rect(canvas, "WayPoint", UiRect::At({0, 0}, {40, 40}, {800, 600}));
    GameObject& marker = UiBuild::Image(container, "Marker", UiRect::Centered({0, 0}, {60, 60}));
    auto* rt = marker.GetComponent<RectTransform>();
    // The last point lies near the screen's corner, where part of the marker hangs outside: the
    // position is not clamped to keep it visible.
    for (Vector3 p : {Vector3(0, 0, 5), Vector3(640, 360, 1), Vector3(1279, 10, 3)}) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y << "," << p.z);
        rt->SetScreenPosition(p);
        Vector3 got = rt->screenPosition();
        EXPECT_NEAR(got.x, p.x, 1e-3f);
        EXPECT_NEAR(got.y, p.y, 1e-3f);
        Rect r = rt->ScreenRect();
        EXPECT_NEAR(r.width, 40.0f, 1e-3f); // 60 reference pixels at 1280x720 (scale 2/3)
        // The pivot is the marker's centre, so the middle of the rectangle must land on the point.
        EXPECT_NEAR(r.x + r.width / 2, p.x, 1e-3f);
    }
}

TEST_F(UiTest, PixelAdjustedRectIsTheScreenRectInWholePixels) {
    // This size gives a scale of about 0.711, so edges fall between pixels and the rounding has
    // work to do.
    Screen::SetSize(1366, 768);
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& go = UiBuild::Image(canvas, "Img", UiRect::Centered({0.3f, 0.0f}, {101, 51}));
    Rect exact = go.GetComponent<RectTransform>()->ScreenRect();
    Rect px = go.GetComponent<Image>()->GetPixelAdjustedRect();
    EXPECT_EQ(px.x, std::round(exact.x));
    // Both edges are rounded and the width is their difference, not the rounded width. Here the
    // edges are about 647.29 and 719.13, giving 647, 719 and a width of 72. Each edge moves by at
    // most half a pixel, so the size stays within one pixel of the exact one.
    EXPECT_EQ(px.width, std::round(exact.x + exact.width) - std::round(exact.x));
    EXPECT_NEAR(px.width, exact.width, 1.0f);
    EXPECT_NEAR(px.height, exact.height, 1.0f);
    EXPECT_EQ(px.width, std::floor(px.width));
}

// A placement write that changes a value raises a counter shared by all RectTransforms and stores
// it in the element as changedAt. Writing an equal value, reading, or changing a copied value must
// leave both alone, or kept layouts would be redone for nothing.
TEST_F(UiTest, EveryPlacementWriteStampsTheElementAndNothingElseDoes) {
    struct Case {
        const char* what;
        std::function<void(RectTransform&)> write;
        bool stamped;
    };
    const Case cases[] = {
        {"anchoredPosition =", [](RectTransform& rt) { rt.anchoredPosition = Vector2(5.0f, 0.0f); }, true},
        {"anchoredPosition +=", [](RectTransform& rt) { rt.anchoredPosition += Vector2(0.0f, 1.0f); }, true},
        {"sizeDelta *= 2", [](RectTransform& rt) { rt.sizeDelta *= 2.0f; }, true},
        {"fitScale =", [](RectTransform& rt) { rt.fitScale = Vector2(0.5f); }, true},
        {"Anchor", [](RectTransform& rt) { rt.Anchor(Vector2(0.0f, 1.0f)); }, true},
        {"Stretch", [](RectTransform& rt) { rt.Stretch(4.0f); }, true},
        {"SetScreenPosition", [](RectTransform& rt) { rt.SetScreenPosition(Vector3(10.0f, 20.0f, 0.0f)); }, true},
        {"the same place again", [](RectTransform& rt) { rt.anchoredPosition = Vector2(0.0f); }, false},
        {"the same size again", [](RectTransform& rt) { rt.sizeDelta = Vector2(100.0f); }, false},
        {"a read", [](RectTransform& rt) { (void)rt.ScreenRect(); }, false},
        {"a copy of a field written",
         [](RectTransform& rt) {
             // Reading the field into a Vector2 takes a plain value with no tie to the element, so
             // the write below must not stamp it.
             Vector2 copy = rt.pivot;
             copy = Vector2(0.0f);
             EXPECT_FLOAT_EQ(copy.x, 0.0f);
         },
         false},
    };
    GameObject& canvas = UiBuild::Canvas("Canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new box for each case starts at offset 0 and size 100, the values that the two "again"
        // cases write back.
        auto& rt = *UiBuild::Rect(canvas, "Box", UiRect::Centered(Vector2(0.0f), Vector2(100.0f)))
                        .GetComponent<RectTransform>();
        // Read after the box is built, so that the writes made while building it do not count.
        const uint64_t before = rt.changedAt(), count = RectTransform::changeCount();
        c.write(rt);
        EXPECT_EQ(rt.changedAt() > before, c.stamped);
        EXPECT_EQ(RectTransform::changeCount() > count, c.stamped);
        if (c.stamped) {
            // The newest stamp equals the shared counter, so stamps of different elements can be
            // compared for order.
            EXPECT_EQ(rt.changedAt(), RectTransform::changeCount());
        }
    }
    // A copy's fields stamp the copy, not the element it was made from.
    GameObject& original = UiBuild::Rect(canvas, "Original", UiRect::Centered(Vector2(0.0f), Vector2(100.0f)));
    GameObject& copy = Instantiate(original, &canvas);
    auto& from = *original.GetComponent<RectTransform>();
    auto& made = *copy.GetComponent<RectTransform>();
    // Taken after Instantiate, so only the write to the copy is being tested.
    const uint64_t fromAt = from.changedAt();
    made.anchoredPosition = Vector2(40.0f, 0.0f);
    EXPECT_EQ(from.changedAt(), fromAt);
    EXPECT_EQ(made.changedAt(), RectTransform::changeCount());
    EXPECT_FLOAT_EQ(from.anchoredPosition.x, 0.0f);
}

// A kept layout answers as a fresh one after any change to what it reads: the element, an element above it, the
// transforms' scale, the tree, a canvas's settings, the screen or the UI scale.
TEST_F(UiTest, ALayoutMemoIsLaidOutAnewOnceAnythingItReadsChanged) {
    struct Built {
        GameObject* canvas;
        GameObject* panel;
        GameObject* box;
    };
    // The box sits in a panel and the panel in a canvas, so a case can change the element itself,
    // its parent or the root.
    const auto build = [] {
        Built b;
        b.canvas = &UiBuild::Canvas("Canvas");
        b.panel = &UiBuild::Rect(*b.canvas, "Panel", UiRect::At(Vector2(1.0f), Vector2(-50.0f), Vector2(600.0f)));
        b.box = &UiBuild::Rect(*b.panel, "Box", UiRect::Centered(Vector2(20.0f, -30.0f), Vector2(120.0f, 80.0f)));
        return b;
    };
    struct Case {
        const char* what;
        std::function<void(Built&)> change;
    };
    const Case cases[] = {
        {"the box moved", [](Built& b) { b.box->GetComponent<RectTransform>()->anchoredPosition = Vector2(0.0f); }},
        {"the box fitted smaller", [](Built& b) { b.box->GetComponent<RectTransform>()->fitScale = Vector2(0.5f); }},
        {"the panel resized", [](Built& b) { b.panel->GetComponent<RectTransform>()->sizeDelta = Vector2(300.0f); }},
        {"the panel's anchors", [](Built& b) { b.panel->GetComponent<RectTransform>()->Anchor(Vector2(0.0f)); }},
        {"the panel scaled", [](Built& b) { b.panel->transform().localScale = Vector3(1.5f, 1.5f, 1.0f); }},
        {"the box scaled", [](Built& b) { b.box->transform().localScale = Vector3(2.0f, 1.0f, 1.0f); }},
        {"the box moved to the canvas", [](Built& b) { b.box->SetParent(b.canvas); }},
        {"the canvas's reference",
         [](Built& b) { b.canvas->GetComponent<Canvas>()->referenceResolution = Vector2(960.0f, 540.0f); }},
        {"the canvas follows the height",
         [](Built& b) { b.canvas->GetComponent<Canvas>()->matchWidthOrHeight = 1.0f; }},
        {"the screen resized", [](Built&) { Screen::SetSize(1280, 1024); }},
        {"the UI scale raised", [](Built&) { Canvas::SetUiScale(1.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh scene, so a change made by the last one cannot hide or
        // cause a difference.
        hm_test::ResetEngineState();
        // The shape must differ from 16:9: here width/1920 is 1.25 and height/1080 is 1, so
        // following the height alone takes the scale from 1.118 to 1. On a 16:9 screen both ratios
        // agree and that case would move nothing.
        Screen::SetSize(2400, 1080);
        Built b = build();
        UiLayoutMemo memo;
        // The first call fills the memo; the next asks again with nothing changed.
        const Rect before = memo.Of(*b.box).rect;
        ASSERT_EQ(memo.Of(*b.box).rect, UiLayout::Of(*b.box).rect);
        c.change(b);
        // The fresh layout is the yardstick, and must differ from the old one, or a stale memo
        // would pass unnoticed.
        const UiLayout fresh = UiLayout::Of(*b.box);
        EXPECT_NE(fresh.rect, before) << "the change moves the box";
        EXPECT_EQ(memo.Of(*b.box).rect, fresh.rect);
        EXPECT_EQ(memo.Of(*b.box).unit, fresh.unit);
        // Asked about another object, it answers for that one.
        EXPECT_EQ(memo.Of(*b.panel).rect, UiLayout::Of(*b.panel).rect);
        // The UI scale is static, so the raised value would outlive this case's canvas.
        Canvas::SetUiScale(1.0f);
    }
}
