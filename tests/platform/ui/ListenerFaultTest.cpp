// A listener that throws (a missing reference, most often) is logged against its widget; the frame, the other
// widgets and later taps go on.
#include "UiTestSupport.h"

#include "platform/core/Log.h"

#include <stdexcept>

namespace {
class Ticks : public Component {
    HM_COMPONENT(Ticks)
    int n = 0;
    void Update() override { ++n; }
};

int ErrorsNaming(const LogCapture& log, const std::string& what) {
    int n = 0;
    for (auto& l : log.lines())
        if (l.level == LogLevel::Error && l.text.find(what) != std::string::npos) ++n;
    return n;
}
} // namespace

TEST_F(UiTest, ThrowingClickListenerIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    GameObject& canvas = UiBuild::Canvas("Canvas");
    auto& bad =
        *UiBuild::Button(canvas, "HomeBtn", "Home", UiRect::Centered({-400, 0}, {200, 80})).GetComponent<Button>();
    bad.onClick.AddListener([] { throw MissingReferenceError("missing reference"); });
    int good = 0;
    CountingButton(canvas, "NextBtn", UiRect::Centered({400, 0}, {200, 80}), good);
    auto& ticks = GameObject::Create("ticker").AddComponent<Ticks>();
    Frames(1);

    // By the pointer, through the frame's input step.
    Pointer(PointerEvent::Type::Down, {560, 540});
    Pointer(PointerEvent::Type::Up, {560, 540});
    EXPECT_NO_THROW(Frames(1));
    EXPECT_EQ(ticks.n, 2);
    // By name and by point, as a script taps.
    EXPECT_EQ(UiInput::TapByName("HomeBtn"), "ok");
    EXPECT_EQ(UiInput::TapAt({560, 540}), "ok");
    EXPECT_EQ(ErrorsNaming(log, "HomeBtn"), 3);

    EXPECT_EQ(UiInput::TapByName("NextBtn"), "ok");
    Pointer(PointerEvent::Type::Down, {1360, 540});
    Pointer(PointerEvent::Type::Up, {1360, 540});
    Frames(1);
    EXPECT_EQ(good, 2);
}

TEST_F(UiTest, ThrowingSliderListenerDuringADragIsLogged) {
    LogCapture log;
    GameObject& canvas = UiBuild::Canvas("Canvas");
    auto& slider = *UiBuild::Slider(canvas, "Volume", UiRect::Centered({0, 0}, {400, 40})).GetComponent<Slider>();
    slider.onValueChanged.AddListener([](float) { throw std::runtime_error("no mixer"); });
    Frames(1);
    Pointer(PointerEvent::Type::Down, {860, 540});
    Pointer(PointerEvent::Type::Move, {1060, 540});
    Pointer(PointerEvent::Type::Up, {1060, 540});
    EXPECT_NO_THROW(Frames(1));
    EXPECT_NEAR(slider.value(), 0.75f, 0.01f);
    EXPECT_EQ(ErrorsNaming(log, "Volume"), 2);
}
