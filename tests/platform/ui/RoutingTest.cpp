/*
 * Checks which element receives a tap or drag and what the caller is told. TapAt and TapByName act
 * at once and return a result word, while Pointer events take effect when Frames runs the next
 * frame. Each test builds its own canvases, usually with counting buttons, and compares click
 * counts as well as results, so a tap that reports correctly but fires the wrong listener still
 * fails. The drag tests read the look axes from a Physics phase hook, because those values hold
 * for one frame only.
 */
#include "UiTestSupport.h"

#include "platform/core/Input.h"

// Canvases are ordered by sortingOrder, not by creation, and within one canvas later siblings lie
// on top. Along y = 540 Under spans x 810 to 1110, Back 860 to 1060 and Front 910 to 1110.
TEST_F(UiTest, TopmostElementOfTheTopmostCanvasWins) {
    int back = 0, front = 0, under = 0;
    GameObject& high = UiBuild::Canvas("High", 5);
    GameObject& low = UiBuild::Canvas("Low", 0); // created later, still below
    CountingButton(low, "Under", UiRect::Centered({0, 0}, {300, 300}), under);
    CountingButton(high, "Back", UiRect::Centered({0, 0}, {200, 200}), back);
    CountingButton(high, "Front", UiRect::Centered({50, 0}, {200, 200}), front); // later sibling: on top

    // All three buttons cover x = 1000, so only Front, the topmost, may count the tap.
    EXPECT_EQ(UiInput::TapAt({1000, 540}), "ok");
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    EXPECT_EQ(UiInput::TapAt({870, 540}), "ok"); // only Back there
    EXPECT_EQ(back, 1);
    EXPECT_EQ(UiInput::TapAt({820, 540}), "ok"); // only the low canvas there
    EXPECT_EQ(under, 1);
    EXPECT_EQ(UiInput::TapAt({10, 10}), "missed");

    // Raising the low canvas puts its button over everything.
    low.GetComponent<Canvas>()->sortingOrder = 10;
    // The new order takes effect on the next tap, with nothing rebuilt: Under now gets the point
    // that Front won before.
    EXPECT_EQ(UiInput::TapAt({1000, 540}), "ok");
    EXPECT_EQ(under, 2);
    EXPECT_EQ(front, 1);

    // A panel (raycast target) over a button takes the tap; by name the button reads as blocked.
    UiBuild::Panel(low, "Cover", UiRect::Fill());
    EXPECT_EQ(UiInput::TapByName("Front"), "blocked");
    EXPECT_EQ(front, 1);
}

TEST_F(UiTest, TapByNameResults) {
    int clicks = 0;
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& btn = CountingButton(canvas, "PlayButton", UiRect::Centered({0, 0}, {200, 80}), clicks);
    GameObject& hiddenCanvas = UiBuild::Canvas("Hidden", 3);
    int hiddenClicks = 0;
    CountingButton(hiddenCanvas, "HiddenBtn", UiRect::Centered({600, 0}, {200, 80}), hiddenClicks);
    // Only the canvas component is switched off; the button's own object stays active, yet its
    // name must no longer be found.
    hiddenCanvas.GetComponent<Canvas>()->SetEnabled(false);

    EXPECT_EQ(UiInput::TapByName("PlayButton"), "ok");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UiInput::TapByName("NoSuchButton"), "not-found");
    EXPECT_EQ(UiInput::TapByName("HiddenBtn"), "not-found") << "a disabled canvas shows nothing";
    EXPECT_EQ(hiddenClicks, 0);

    btn.GetComponent<Button>()->interactable = false;
    EXPECT_EQ(UiInput::TapByName("PlayButton"), "not-interactable");
    // A button that is not interactable still occupies its place and is hit, unlike the inactive
    // one below, where the same point gives "missed".
    EXPECT_EQ(UiInput::TapAt({960, 540}), "not-interactable");
    EXPECT_EQ(clicks, 1);
    btn.GetComponent<Button>()->interactable = true;

    btn.SetActive(false);
    EXPECT_EQ(UiInput::TapByName("PlayButton"), "not-found");
    EXPECT_EQ(UiInput::TapAt({960, 540}), "missed");
    btn.SetActive(true);

    bool adShowing = true;
    // The blocker is asked at each tap, so changing adShowing is enough to lift it without
    // registering again.
    UiInput::SetBlocker([&] { return adShowing; });
    EXPECT_EQ(UiInput::TapByName("PlayButton"), "blocked");
    EXPECT_EQ(UiInput::TapAt({960, 540}), "blocked");
    EXPECT_EQ(UiInput::TapByName("NoSuchButton"), "not-found") << "a name that is not there is never 'blocked'";
    adShowing = false;
    EXPECT_EQ(UiInput::TapByName("PlayButton"), "ok");
    // One click from the first tap and one from the last; none of the refused taps between them
    // was counted or held back for later.
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, InactiveEventSystemBlocksEveryInput) {
    int clicks = 0;
    GameObject& canvas = UiBuild::Canvas("Canvas");
    CountingButton(canvas, "EatBtn", UiRect::Centered({0, 0}, {200, 80}), clicks);
    GameObject* es = GameObject::Find("EventSystem");
    ASSERT_NE(es, nullptr) << "the first canvas of a scene brings an EventSystem";
    // Switching off this one object must stop taps by name, taps by point and queued pointer
    // events alike.
    es->SetActive(false);

    EXPECT_EQ(UiInput::TapByName("EatBtn"), "blocked");
    EXPECT_EQ(UiInput::TapAt({960, 540}), "blocked");
    Pointer(PointerEvent::Type::Down, {960, 540});
    Pointer(PointerEvent::Type::Up, {960, 540});
    Frames(1);
    EXPECT_EQ(clicks, 0);

    es->SetActive(true);
    Pointer(PointerEvent::Type::Down, {960, 540});
    Pointer(PointerEvent::Type::Up, {960, 540});
    Frames(1);
    // Exactly one click: the press made while the system was inactive was dropped, not kept until
    // it came back.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, RemovedListenersStopFiringThroughRouting) {
    int a = 0, b = 0;
    GameObject& canvas = UiBuild::Canvas("Canvas");
    auto& btn =
        *UiBuild::Button(canvas, "WatchVideo", "Watch", UiRect::Centered({0, 0}, {200, 80})).GetComponent<Button>();
    btn.onClick.AddListener([&] { ++a; });
    EXPECT_EQ(UiInput::TapByName("WatchVideo"), "ok");
    btn.onClick.RemoveAllListeners();
    // The second tap must raise only b; if the first listener had survived the removal, a would be
    // 2.
    btn.onClick.AddListener([&] { ++b; });
    EXPECT_EQ(UiInput::TapByName("WatchVideo"), "ok");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(UiTest, PointerClickNeedsReleaseOverTheSameButton) {
    int clicks = 0;
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& go = CountingButton(canvas, "NextBtn", UiRect::Centered({0, 0}, {200, 80}), clicks);
    auto* b = go.GetComponent<Button>();

    Pointer(PointerEvent::Type::Down, {960, 540});
    Frames(1);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(clicks, 0) << "fires on release";
    // The release is 5 pixels away in each direction but still inside the button, which spans 860
    // to 1060 by 500 to 580, so it counts as a click.
    Pointer(PointerEvent::Type::Up, {965, 545});
    Frames(1);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(clicks, 1);

    Pointer(PointerEvent::Type::Down, {960, 540});
    // The press, the move off the button and the release all arrive in one frame, so they must be
    // handled in order, not reduced to the last state.
    Pointer(PointerEvent::Type::Move, {100, 100});
    Pointer(PointerEvent::Type::Up, {100, 100});
    Frames(1);
    EXPECT_EQ(clicks, 1) << "released elsewhere: no click";
}

TEST_F(UiTest, LabelsDoNotSwallowTheirButtonsTaps) {
    int clicks = 0;
    GameObject& canvas = UiBuild::Canvas("Canvas");
    CountingButton(canvas, "SettingBtn", UiRect::Centered({0, 0}, {200, 80}), clicks);
    // Makes sure the label exists; without one the tap below would prove nothing about labels.
    ASSERT_NE(GameObject::Find("SettingBtnText"), nullptr);
    EXPECT_EQ(UiInput::TapAt({960, 540}), "ok");
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, FreeDragTurnsTheViewButButtonDragDoesNot) {
    int clicks = 0;
    GameObject& canvas = UiBuild::Canvas("Canvas");
    // The button covers x 1670 to 1870 and y 50 to 250, well away from the free drag that starts
    // at (1000, 500).
    CountingButton(canvas, "SprintBtn", UiRect::At({1, 0}, {-50, 50}, {200, 200}), clicks);

    Pointer(PointerEvent::Type::Down, {1000, 500});
    Frames(1);
    Pointer(PointerEvent::Type::Move, {1030, 510});
    Pointer(PointerEvent::Type::Move, {1050, 520});
    Frames(1);
    // Mouse X is read during the frame, so look at it from a component... here: right after the Input phase.
    float seen = 0.0f;
    // The hook overwrites seen on every frame, so it holds the latest frame's axis and not a sum;
    // the two earlier moves do not add to the 2.0 expected below.
    int hook = Engine::AddPhaseHook(EnginePhase::Physics, [&] { seen = Input::GetAxis("Mouse X"); });
    Pointer(PointerEvent::Type::Move, {1070, 520});
    Frames(1);
    EXPECT_NEAR(seen, 2.0f, 1e-4f); // 20 px * 0.1
    Pointer(PointerEvent::Type::Up, {1070, 520});
    Frames(1);
    EXPECT_EQ(seen, 0.0f) << "per-frame axis";

    // A drag that began on a button belongs to the button.
    Pointer(PointerEvent::Type::Down, {1770, 150});
    Frames(1);
    Pointer(PointerEvent::Type::Move, {1790, 150});
    Frames(1);
    EXPECT_EQ(seen, 0.0f);
    Pointer(PointerEvent::Type::Up, {1790, 150});
    Frames(1);
    // The drag moved 20 pixels but ended inside the button, so it is still a click.
    EXPECT_EQ(clicks, 1);
    // The hook refers to a local variable, so it must be removed before the test returns.
    Engine::RemovePhaseHook(hook);
}

// A right-button drag turns the view from anywhere and never presses what lies under it, while a
// left-button drag turns it only when it starts in the look area.
TEST_F(UiTest, TheRightButtonOnlyLooksWhereverItStarts) {
    int clicks = 0;
    GameObject& canvas = UiBuild::Canvas("Canvas");
    CountingButton(canvas, "SprintBtn", UiRect::At({1, 0}, {-50, 50}, {200, 200}), clicks);
    auto* joystick =
        UiBuild::Joystick(canvas, "Stick", UiRect::At({0, 0}, {90, 90}, {360, 360})).GetComponent<VariableJoystick>();
    // The area is given as fractions of the screen: x, y, width and height. This one starts at x =
    // 960.
    UiInput::SetLookArea({0.5f, 0.0f, 0.5f, 1.0f}); // as in play: the left half holds the joystick
    Vector2 units(0.0f), pixels(0.0f);
    int hook = Engine::AddPhaseHook(EnginePhase::Physics, [&] {
        // Summed over the frames, since a drag takes three and the movement shows in only one;
        // drag() clears the sums before it begins.
        units += Vector2(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
        pixels += Vector2(Input::GetAxis("Look Drag X"), Input::GetAxis("Look Drag Y"));
    });
    auto drag = [&](Vector2 from, int id) {
        units = pixels = Vector2(0.0f);
        Pointer(PointerEvent::Type::Down, from, id);
        Frames(1);
        // Read between press and release, the only time the look can be held.
        bool held = UiInput::lookHeld();
        Pointer(PointerEvent::Type::Move, from + Vector2(30.0f, -10.0f), id);
        Frames(1);
        // Checked after the move, when a joystick that had taken the drag would show a direction.
        EXPECT_FALSE(joystick->dragging());
        EXPECT_EQ(joystick->Direction(), Vector2(0.0f));
        Pointer(PointerEvent::Type::Up, from + Vector2(30.0f, -10.0f), id);
        Frames(1);
        return held;
    };
    struct Case {
        const char* what;
        Vector2 from;
    };
    // The first two points are the centres of the button and the joystick, which spans 90 to 450
    // both ways; the third is in the left half but clear of the joystick.
    for (Case c : {Case{"over a button", {1770, 150}}, Case{"over the joystick", {270, 270}},
                   Case{"on the left half's open floor", {400, 800}}, Case{"on the right half", {1200, 800}}}) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(drag(c.from, PointerEvent::kRightButton));
        EXPECT_NEAR(pixels.x, 30.0f, 1e-4f);
        EXPECT_NEAR(pixels.y, -10.0f, 1e-4f);
        EXPECT_NEAR(units.x, 3.0f, 1e-4f) << "0.1 per pixel, as any look drag";
        // The drag over the button also ends inside it, at (1800, 140), where a left-button
        // release would have clicked.
        EXPECT_EQ(clicks, 0);
    }
    // The left button looks only inside the look area.
    EXPECT_FALSE(drag({400, 800}, PointerEvent::kLeftButton));
    // x = 400 is about 0.21 of the width, outside the area that begins at 0.5; x = 1200 is 0.625
    // and inside.
    EXPECT_EQ(pixels, Vector2(0.0f));
    EXPECT_TRUE(drag({1200, 800}, PointerEvent::kLeftButton));
    EXPECT_NEAR(pixels.x, 30.0f, 1e-4f);
    // With the area widened to the whole screen, the very point refused above now looks, so it was
    // the area that decided.
    UiInput::SetLookArea({0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_TRUE(drag({400, 800}, PointerEvent::kLeftButton));
    EXPECT_NEAR(pixels.x, 30.0f, 1e-4f);
    // The hook writes to this test's local sums and must not outlive them.
    Engine::RemovePhaseHook(hook);
}

// Taps must use the same rectangle as layout, with screen scale and parent scale both applied.
TEST_F(UiTest, RoutingFollowsLayoutOnAnyScreenAndScale) {
    Screen::SetSize(1280, 720);
    int clicks = 0;
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& panel = UiBuild::Rect(canvas, "Panel", UiRect::At({1, 0}, {-40, 40}, {400, 300}));
    panel.transform().localScale = Vector3(1.5f);
    GameObject& btn = CountingButton(panel, "KnifeBtn", UiRect::At({0, 1}, {10, -10}, {80, 60}), clicks);
    // The canvas scale of 2/3 and the panel's 1.5 multiply to 1, so the button is 80x60 pixels.
    // The panel's left edge is at 853.33 and its top at 326.67, which puts the button at about
    // (863.33, 256.67).
    Rect r = btn.GetComponent<RectTransform>()->ScreenRect();
    // Just inside each corner hits; just outside misses.
    for (Vector2 p : {Vector2(r.x + 0.5f, r.y + 0.5f), Vector2(r.xMax() - 0.5f, r.yMax() - 0.5f)})
        EXPECT_EQ(UiInput::TapAt(p), "ok") << p.x << "," << p.y;
    // Both points are still over the panel, but a plain Rect takes no taps, so the result is
    // "missed" and not "blocked".
    for (Vector2 p : {Vector2(r.x - 0.5f, r.y + 1), Vector2(r.xMax() + 0.5f, r.yMax() - 1)})
        EXPECT_EQ(UiInput::TapAt(p), "missed") << p.x << "," << p.y;
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(UiInput::TapByName("KnifeBtn"), "ok");
}
