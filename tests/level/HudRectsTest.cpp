// A UI element's footprint: the smallest rectangle holding every graphic of it and its children that shows, each
// where the graphic itself says it is on screen.
#include "level/HudRects.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiBuild.h"
#include "support/GameReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {
// Each test starts from reset state on a screen of one fixed size, since every rectangle here
// depends on the screen as well as on the tree.
class HudRectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetGameState();
        // Set after the reset, the same order the loops below repeat for each of their cases.
        Screen::SetSize(1280, 720);
    }
    void TearDown() override { hm_test::ResetGameState(); }
};

// What the footprint must be, from each graphic's own answers.
std::optional<Rect> FromGraphics(const GameObject& ui) {
    // Stays empty until a first graphic counts, so a tree with nothing to show gives no rectangle
    // instead of one at the origin.
    std::optional<Rect> out;
    for (Graphic* g : ui.GetComponentsInChildren<Graphic>()) {
        // A graphic with zero alpha can still call itself visible, so its colour is asked about
        // separately.
        if (!g->isVisible() || g->color.w <= 0.0f) continue;
        Rect r = g->screenRect();
        // A rectangle with no area covers nothing, yet joining it would stretch the result out to
        // its position.
        if (r.width <= 0.0f || r.height <= 0.0f) continue;
        out = out ? HudRects::Join(*out, r) : r;
    }
    return out;
}

// A group under a canvas: an image, a text inside a plain holder (no RectTransform) and a nested element.
struct Tree {
    // Plain pointers that own nothing. They belong to the tree of one case; after a reset a new
    // tree has to be built.
    GameObject* canvas;
    GameObject* group;
    GameObject* holder;
    GameObject* inner;
};
Tree Build() {
    Tree t;
    t.canvas = &UiBuild::Canvas("Hud");
    t.group = &UiBuild::Rect(*t.canvas, "Group",
                             UiRect::At(Vector2(1.0f, 1.0f), Vector2(-40.0f, -30.0f), Vector2(300.0f, 120.0f)));
    // Has to stay the group's first child, because the clear graphic case reaches it as
    // GetChild(0).
    UiBuild::Image(*t.group, "Back", UiRect::Fill(4.0f));
    t.holder = &GameObject::Create("Holder", t.group);
    UiBuild::Text(*t.holder, "Label", "12m", UiRect::Centered(Vector2(0.0f, -90.0f), Vector2(200.0f, 40.0f)));
    // Centred 200 left of the group's middle and 80 wide, it spans -240 to -160, wholly outside
    // the group's own half width of 150. The footprint therefore reaches past the group, and
    // hiding or moving this element changes it.
    t.inner = &UiBuild::Rect(*t.group, "Inner", UiRect::Centered(Vector2(-200.0f, 0.0f), Vector2(80.0f, 80.0f)));
    UiBuild::Image(*t.inner, "Icon", UiRect::Fill());
    return t;
}
} // namespace

// Each case alters a fresh tree and then measures it from three roots: the group, the plain holder
// and the nested element. The footprint must agree with FromGraphics on whether there is a
// rectangle at all, and then on its four numbers.
TEST_F(HudRectsTest, FootprintHoldsWhatEachShownGraphicCovers) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        // Written out by hand to check FromGraphics itself: if it found nothing anywhere, a
        // footprint that also found nothing would match it and prove nothing.
        bool groupShows;
    };
    const Case cases[] = {
        {"as built", [](Tree&) {}, true},
        {"a child hidden", [](Tree& t) { t.inner->SetActive(false); }, true},
        {"a child's graphic off", [](Tree& t) { t.inner->GetChild(0).GetComponent<Graphic>()->SetEnabled(false); },
         true},
        {"a clear graphic", [](Tree& t) { t.group->GetChild(0).GetComponent<Graphic>()->color.w = 0.0f; }, true},
        {"scaled and moved",
         [](Tree& t) {
             // The scale differs by axis, making the 80 by 80 element 120 by 40, so mixing up
             // width and height would show.
             t.inner->transform().localScale = Vector3(1.5f, 0.5f, 1.0f);
             t.inner->GetComponent<RectTransform>()->anchoredPosition = Vector2(30.0f, 60.0f);
         },
         true},
        {"a nested canvas of its own scale",
         [](Tree& t) { t.inner->AddComponent<Canvas>().referenceResolution = Vector2(960.0f, 540.0f); }, true},
        {"a nested canvas off", [](Tree& t) { t.inner->AddComponent<Canvas>().SetEnabled(false); }, true},
        {"a canvas on the plain holder", [](Tree& t) { t.holder->AddComponent<Canvas>(); }, true},
        {"the canvas off", [](Tree& t) { t.canvas->GetComponent<Canvas>()->SetEnabled(false); }, false},
        {"nothing shows", [](Tree& t) { t.group->SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hm_test::ResetGameState();
        Screen::SetSize(1280, 720);
        Tree t = Build();
        c.change(t);
        EXPECT_EQ(FromGraphics(*t.group).has_value(), c.groupShows);
        for (GameObject* ui : {t.group, t.holder, t.inner}) {
            SCOPED_TRACE(ui->name);
            const std::optional<Rect> want = FromGraphics(*ui);
            // Starts with values no shown graphic can give, so a footprint reported as found but
            // never written fails the comparison.
            Rect got{-1.0f, -1.0f, -1.0f, -1.0f};
            ASSERT_EQ(HudRects::Footprint(*ui, got), want.has_value());
            // Both agree that nothing shows, so there are no numbers to compare.
            if (!want) continue;
            EXPECT_FLOAT_EQ(got.x, want->x);
            EXPECT_FLOAT_EQ(got.y, want->y);
            EXPECT_FLOAT_EQ(got.width, want->width);
            EXPECT_FLOAT_EQ(got.height, want->height);
        }
    }
}

// Kept from one call to the next, a footprint answers as a fresh one after any change to what it was worked out
// from, on the element, above it or below it.
TEST_F(HudRectsTest, AKeptFootprintIsWorkedOutAnewOnceAnythingItReadsChanged) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
    };
    const Case cases[] = {
        {"a child hidden", [](Tree& t) { t.inner->SetActive(false); }},
        {"a child's graphic off", [](Tree& t) { t.inner->GetChild(0).GetComponent<Graphic>()->SetEnabled(false); }},
        {"a child's graphic destroyed", [](Tree& t) { Destroy(*t.inner->GetChild(0).GetComponent<Graphic>()); }},
        {"a graphic cleared", [](Tree& t) { t.inner->GetChild(0).GetComponent<Graphic>()->color.w = 0.0f; }},
        {"a graphic added",
         [](Tree& t) {
             // Set 300 to the left of an element whose half width is 40, so the new graphic widens
             // the footprint instead of lying unseen within it.
             UiBuild::Image(*t.inner, "More", UiRect::Centered({-300, 0}, {50, 50}));
         }},
        {"a child moved",
         [](Tree& t) { t.inner->GetComponent<RectTransform>()->anchoredPosition = Vector2(-400.0f, 60.0f); }},
        {"a child scaled", [](Tree& t) { t.inner->transform().localScale = Vector3(2.0f, 2.0f, 1.0f); }},
        {"the group moved", [](Tree& t) { t.group->GetComponent<RectTransform>()->anchoredPosition = Vector2(0.0f); }},
        {"the group fitted smaller", [](Tree& t) { t.group->GetComponent<RectTransform>()->fitScale = Vector2(0.5f); }},
        {"the group moved under another element",
         [](Tree& t) {
             GameObject& other =
                 UiBuild::Rect(*t.canvas, "Other", UiRect::At(Vector2(0.0f), Vector2(0.0f), {400, 400}));
             t.group->SetParent(&other);
         }},
        {"a nested canvas of its own scale",
         [](Tree& t) { t.inner->AddComponent<Canvas>().referenceResolution = Vector2(960.0f, 540.0f); }},
        {"the canvas's reference",
         [](Tree& t) { t.canvas->GetComponent<Canvas>()->referenceResolution = Vector2(1280.0f, 720.0f); }},
        {"the canvas off", [](Tree& t) { t.canvas->GetComponent<Canvas>()->SetEnabled(false); }},
        {"the screen resized", [](Tree&) { Screen::SetSize(720, 1280); }},
        {"the UI scale raised", [](Tree&) { Canvas::SetUiScale(2.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hm_test::ResetGameState();
        Screen::SetSize(1280, 720);
        Tree t = Build();
        // One memo for each case. It is asked twice before the change, so that the second answer
        // can come from what it kept, and once after.
        HudRects::FootprintMemo memo;
        Rect before, kept;
        ASSERT_TRUE(memo.Get(*t.group, before));
        ASSERT_TRUE(memo.Get(*t.group, kept));
        EXPECT_EQ(kept, before);
        c.change(t);
        Rect fresh{-1.0f, -1.0f, -1.0f, -1.0f};
        const bool shows = HudRects::Footprint(*t.group, fresh);
        // Guards the table of cases: a change that left the footprint as it was would also pass
        // with a memo that never looks again. A footprint that is gone counts as changed.
        EXPECT_TRUE(!shows || !(fresh == before)) << "the change changes the footprint";
        Rect got{-1.0f, -1.0f, -1.0f, -1.0f};
        // The memo has to give up its kept rectangle when nothing shows any more, as with the
        // canvas off, and not only replace it with a new one.
        ASSERT_EQ(memo.Get(*t.group, got), shows);
        if (shows) {
            EXPECT_EQ(got, fresh);
        }
        // The scale is set on the Canvas type and not on one canvas, so building a new tree does
        // not put it back.
        Canvas::SetUiScale(1.0f);
    }
}

// The image has a size and a RectTransform, but without a canvas above it there is no place on
// screen to report, so the answer is false and the rectangle is not read.
TEST_F(HudRectsTest, FootprintOfAnElementUnderNoCanvasIsNone) {
    GameObject& loose = GameObject::Create("Loose");
    loose.AddComponent<RectTransform>();
    UiBuild::Image(loose, "Icon", UiRect::Fill());
    Rect r;
    EXPECT_FALSE(HudRects::Footprint(loose, r));
}
