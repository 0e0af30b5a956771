/*
 * Checks tweens through their effect on a target over stepped time, and the easing curves directly
 * through EaseValue. A test starts a tween, advances the engine part of its duration and compares
 * the value with the eased fraction worked out by hand. Others cover endless loops, the time
 * scale, a target destroyed midway and a completion callback that throws.
 */
#include "CoreTestSupport.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "support/CaseName.h"

TEST_F(EngineTest, ScaleTweenEasesOutQuadAndCompletes) {
    auto& go = GameObject::Create("logo");
    go.transform().localScale = Vector3(0.5f);
    bool done = false;
    // No ease is set, so this also fixes out-quad as the default for this tween. At half time the
    // scale is 0.5 + 0.5 * 0.75 = 0.875.
    Tweens::ScaleTo(go, 1.0f, 1.0f).OnComplete([&] { done = true; });
    Seconds(0.5);
    // out-quad at half time is 0.75 of the way.
    EXPECT_NEAR(go.transform().localScale.x, 0.5f + 0.5f * 0.75f, 0.01f);
    EXPECT_FALSE(done);
    Seconds(0.6);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(go.transform().localScale.x, 1.0f);
}

TEST_F(EngineTest, YoyoLoopsForeverBetweenStartAndTarget) {
    auto& go = GameObject::Create("btn");
    go.transform().localScale = Vector3(1.0f);
    // With -1 loops the tween never finishes. Cycles alternate in direction: down to 0.9 at 1.5 s,
    // back at 1.0 at 3 s, down again after that.
    Tweens::ScaleTo(go, 0.9f, 1.5f).SetLoops(-1, LoopType::Yoyo);
    Seconds(1.5);
    EXPECT_NEAR(go.transform().localScale.x, 0.9f, 0.01f);
    Seconds(1.5);
    EXPECT_NEAR(go.transform().localScale.x, 1.0f, 0.01f);
    Seconds(0.75);
    // At 3.75 s the third cycle is half done, and out-quad gives 1 - 0.1 * 0.75 = 0.925.
    EXPECT_NEAR(go.transform().localScale.x, 1.0f - 0.1f * 0.75f, 0.01f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(EngineTest, RotationTakesTheShortestWay) {
    auto& go = GameObject::Create("door");
    go.transform().SetLocalEulerAngles(Vector3(0, 350, 0));
    Tweens::LocalRotateTo(go, Vector3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    // From 350 to 10 degrees the short way is 20 degrees through 0, reached at half time. Plain
    // interpolation of the numbers would stand at 180.
    Seconds(0.5);
    EXPECT_NEAR(go.transform().localEulerAngles().y, 0.0f, 0.5f);
}

struct EaseCase {
    Ease ease;
    float t, want;
};
class EaseTable : public ::testing::TestWithParam<EaseCase> {};
static std::string EaseName(Ease ease) {
    switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InQuad: return "InQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InBounce: return "InBounce";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutSine: return "InOutSine";
    }
    // Reached only for a value outside the listed cases, so that the function still returns a
    // usable name.
    return "Ease";
}
TEST_P(EaseTable, Values) {
    EXPECT_NEAR(EaseValue(GetParam().ease, GetParam().t), GetParam().want, 1e-4f);
}
// InBounce mirrors OutBounce, so the two values at 0.5 add up to 1: 0.765625 + 0.234375.
INSTANTIATE_TEST_SUITE_P(Eases, EaseTable,
                         ::testing::Values(EaseCase{Ease::OutQuad, 0.0f, 0.0f}, EaseCase{Ease::OutQuad, 1.0f, 1.0f},
                                           EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::OutBounce, 1.0f, 1.0f},
                                           EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
                                           EaseCase{Ease::InBounce, 0.5f, 0.234375f},
                                           EaseCase{Ease::InBounce, 0.0f, 0.0f}),
                         [](const auto& tp) {
                             // The ease and the time together keep the names unique, which the
                             // test framework requires within a suite.
                             return EaseName(tp.param.ease) + "_At" + hm_test::NumberName(tp.param.t);
                         });

TEST_F(EngineTest, TweenDiesWithItsTarget) {
    auto& go = GameObject::Create("x");
    bool done = false;
    Tweens::ScaleTo(go, 2.0f, 1.0f).OnComplete([&] { done = true; });
    Destroy(go);
    Seconds(2);
    // The tween is dropped, not finished early: its completion callback stays silent although 2 s
    // exceed its duration.
    EXPECT_FALSE(done);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(EngineTest, TweensRunInScaledTime) {
    auto& go = GameObject::Create("x");
    Tweens::ScaleTo(go, 2.0f, 1.0f).SetEase(Ease::Linear);
    Time::SetTimeScale(0.0001f);
    Seconds(1);
    // One real second is 0.0001 s of game time, so the scale should reach only about 1.0001.
    EXPECT_NEAR(go.transform().localScale.x, 1.0f, 0.001f);
}

TEST_F(EngineTest, PausedEndlessLoopStillCreepsOnAfterALongRun) {
    auto& go = GameObject::Create("pulse");
    float value = 0.0f;
    Tweens::FloatTo(
        go, [] { return 0.0f; }, [&](float v) { value = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
    Seconds(40.25); // an even cycle: a quarter of the way up
    EXPECT_NEAR(value, 0.25f, 0.01f);
    float before = value;
    Time::SetTimeScale(0.0001f);
    // Each paused frame adds only about 1.7e-6 s. Near 40 a float's neighbours lie about 3.8e-6
    // apart, so adding such steps to a float total of the whole run would round away and the value
    // would stand still.
    Seconds(20); // 0.002 s of game time
    EXPECT_NEAR(value - before, 0.002f, 0.0005f);
}

TEST_F(EngineTest, CompletionThrowingAnythingIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    // Throws an int, which a handler for std::exception alone would not catch.
    Tweens::ScaleTo(a, 2.0f, 0.1f).OnComplete([] { throw 7; });
    bool later = false;
    Tweens::ScaleTo(b, 2.0f, 0.1f).OnComplete([&] { later = true; });
    auto& r = GameObject::Create("r").AddComponent<Recorder>();
    EXPECT_NO_THROW(Seconds(0.5));
    EXPECT_TRUE(later);
    // All 30 frames of the half second reached this component, so the exception did not cut short
    // the frame in which it was thrown.
    EXPECT_EQ(r.ticks, 30);
    EXPECT_EQ(log.lines().size(), 1u);
}
