/*
 * Checks the widgets and the click event on their own, mostly by calling them directly instead of
 * sending input. Changing a value or state is followed by reading what the widget would show: the
 * slider's fill anchor, the image's sprite name, the button's tint. Listeners count or record
 * calls, so a missing or extra notification fails a test just as a wrong value does. The tween
 * tests also step frames, since a tween moves its slider as frames pass.
 */
#include "UiTestSupport.h"

#include "platform/core/Log.h"
#include "platform/ui/Sprites.h"

TEST(ClickEventTest, ListenersFireUntilRemoved) {
    ClickEvent ev;
    int a = 0, b = 0;
    int idA = ev.AddListener([&] { ++a; });
    ev.AddListener([&] { ++b; });
    EXPECT_EQ(ev.listenerCount(), 2);
    ev.Invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    ev.RemoveListener(idA);
    ev.Invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    ev.RemoveAllListeners();
    EXPECT_EQ(ev.listenerCount(), 0);
    ev.Invoke();
    EXPECT_EQ(b, 2);
}

TEST(ClickEventTest, ListenerRemovingOthersDuringInvokeIsSafe) {
    ClickEvent ev;
    int later = 0, added = 0;
    ev.AddListener([&] {
        // This listener removes itself while it is running and then still uses its captured ev, so
        // Invoke has to keep the running callable alive until it returns.
        ev.RemoveAllListeners();
        ev.AddListener([&] { ++added; });
    });
    ev.AddListener([&] { ++later; });
    ev.Invoke();
    EXPECT_EQ(later, 0); // removed before its turn
    EXPECT_EQ(added, 0); // added during the call: runs from the next call on
    // The first call left one listener, the one added during it, so this call raises added to 1.
    ev.Invoke();
    EXPECT_EQ(added, 1);
}

TEST_F(UiTest, SliderClampsRoundsAndNotifiesOnChange) {
    GameObject& canvas = UiBuild::Canvas("Canvas");
    auto& s =
        *UiBuild::Slider(canvas, "loadingbar", UiRect::Centered({0, 0}, {400, 40}), 0, 100, 0).GetComponent<Slider>();
    std::vector<float> seen;
    s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    struct Case {
        bool whole;
        float set, expected;
    };
    // The order matters: each set must give a value different from the one before, or the list of
    // notifications below would be shorter. NAN follows 43 and falls to 0, so it counts as a
    // change.
    const Case cases[] = {{false, 42.5f, 42.5f}, {false, 150, 100}, {false, -3, 0},
                          {true, 42.4f, 42},     {true, 42.6f, 43}, {false, NAN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "set " << c.set << (c.whole ? ", whole numbers" : ""));
        s.wholeNumbers = c.whole;
        s.SetValue(c.set);
        EXPECT_EQ(s.value(), c.expected) << c.set;
    }
    // Every case changed the value (NaN falls to the minimum), so each notified once.
    EXPECT_EQ(seen, (std::vector<float>{42.5f, 100, 0, 42, 43, 0}));
    s.SetValue(0);
    EXPECT_EQ(seen.size(), 6u) << "no notification without a change";
    // The silent setter still moves the value and the fill: 50 in the range 0 to 100 is 0.5.
    s.SetValueWithoutNotify(50);
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.5f);
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 0.5f);
}

TEST_F(UiTest, SliderTweenReachesTheTargetInGameTime) {
    GameObject& canvas = UiBuild::Canvas("Canvas");
    auto& s =
        *UiBuild::Slider(canvas, "loadingbar", UiRect::Centered({0, 0}, {400, 40}), 0, 100, 0).GetComponent<Slider>();
    int notifications = 0;
    s.onValueChanged.AddListener([&](float) { ++notifications; });
    bool done = false;
    TweenSliderValue(s, 100, 4.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    // Half of the 4 s with linear easing gives 50; one frame moves the value by about 0.42, well
    // within the tolerance of 1.
    Frames(120); // 2 s
    EXPECT_NEAR(s.value(), 50.0f, 1.0f);
    EXPECT_FALSE(done);
    // One frame more than the remaining 120, so that rounding in the summed frame times cannot
    // leave the tween just short of its end.
    Frames(121);
    EXPECT_FLOAT_EQ(s.value(), 100.0f);
    EXPECT_TRUE(done);
    EXPECT_GT(notifications, 100);
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 1.0f);
}

TEST_F(UiTest, SliderTweenDiesWithTheSlider) {
    GameObject& canvas = UiBuild::Canvas("Canvas");
    GameObject& go = UiBuild::Slider(canvas, "bar", UiRect::Centered({0, 0}, {400, 40}));
    Tween t = TweenSliderValue(*go.GetComponent<Slider>(), 1, 1.0f);
    // Lets the tween get going, so that the slider is destroyed in mid-run.
    Frames(5);
    Destroy(go);
    Frames(60); // must not touch the destroyed slider (ASan would say)
    EXPECT_FALSE(t.IsActive());
}

TEST_F(UiTest, OverrideSpriteWinsAndMissingSpriteIsAWarning) {
    Sprites::Define("SoundButtonEnable", Vector4(0, 1, 0, 1), "icon:sound");
    Sprites::Define("SoundButtonDisable", Vector4(1, 0, 0, 1), "icon:sound-off");
    GameObject& canvas = UiBuild::Canvas("Canvas");
    auto& img = *UiBuild::Image(canvas, "MusicBtn", UiRect::Centered({0, 0}, {80, 80}), "SoundButtonEnable")
                     .GetComponent<Image>();
    EXPECT_EQ(img.displayedSpriteName(), "SoundButtonEnable");
    img.overrideSprite = Sprites::Get("SoundButtonDisable");
    EXPECT_EQ(img.displayedSpriteName(), "SoundButtonDisable");
    img.overrideSprite = nullptr;
    EXPECT_EQ(img.displayedSpriteName(), "SoundButtonEnable");

    LogCapture log;
    // Get hands out a placeholder flagged as missing instead of null, and the same one on the
    // second request, so the warning comes once. Find returns null for that name even after the
    // placeholder exists.
    const Sprite* missing = Sprites::Get("NoSuchSprite");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->missing);
    EXPECT_EQ(Sprites::Get("NoSuchSprite"), missing);
    EXPECT_EQ(log.lines().size(), 1u) << "warned once";
    EXPECT_EQ(log.lines().at(0).level, LogLevel::Warning);
    EXPECT_EQ(Sprites::Find("NoSuchSprite"), nullptr);

    // Redefining keeps pointers valid and shows the new look.
    const Sprite* held = Sprites::Get("SoundButtonEnable");
    // Define updates the existing sprite in place. Images keep raw pointers such as
    // overrideSprite, so a replaced object would leave them dangling.
    Sprites::Define("SoundButtonEnable", Vector4(0, 0, 1, 1), "circle");
    EXPECT_EQ(held->shape, "circle");
}

TEST_F(UiTest, ButtonTintShowsPressedAndDisabledLooks) {
    GameObject& canvas = UiBuild::Canvas("Canvas");
    auto& b =
        *UiBuild::Button(canvas, "PlayButton", "Play", UiRect::Centered({0, 0}, {200, 80})).GetComponent<Button>();
    EXPECT_EQ(b.stateTint(), b.normalColor);
    b.SetPressed(true);
    EXPECT_EQ(b.stateTint(), b.pressedColor);
    // The button is still pressed here, so this shows that the disabled colour takes precedence
    // over the pressed one.
    b.interactable = false;
    EXPECT_EQ(b.stateTint(), b.disabledColor);
    EXPECT_EQ(b.graphic(), b.GetComponent<Image>());
}
