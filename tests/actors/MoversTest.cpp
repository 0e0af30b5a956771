// The small movers: a constant spin whatever the frame rate, and a turn by horizontal drags per frame.
#include "actors/GrabRotate.h"
#include "actors/Roataion.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Transform.h"
#include "support/FrameStep.h"
#include "support/GameReset.h"

#include <gtest/gtest.h>

namespace {
// The game state is reset on both sides of a test, so neither objects nor pending input carry
// over.
class Movers : public ::testing::Test {
protected:
    void SetUp() override { hm_test::ResetGameState(); }
    void TearDown() override { hm_test::ResetGameState(); }
    static float Yaw(const GameObject& g) { return g.transform().localEulerAngles().y; }
};
} // namespace

class MoversSpin : public Movers, public ::testing::WithParamInterface<int> {};

TEST_P(MoversSpin, AQuarterTurnPerSecondAtAnyFrameRate) {
    int fps = GetParam();
    GameObject& fan = GameObject::Create("Fan");
    fan.AddComponent<Roataion>().Rotation = Vector3(0.0f, 90.0f, 0.0f);
    // Every rate covers one second in total: at 20 fps it is 20 steps of 0.05 s, each turning 90 *
    // 0.05 = 4.5 degrees.
    hm_test::Frames(fps, 1.0f / static_cast<float>(fps));
    EXPECT_NEAR(Yaw(fan), 90.0f, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Rates, MoversSpin, ::testing::Values(20, 60, 144),
                         [](const auto& tp) { return "Fps" + std::to_string(tp.param); });

TEST_F(Movers, TheSpinIsAboutTheObjectsOwnAxes) {
    GameObject& fan = GameObject::Create("Fan");
    fan.transform().localRotation = QuaternionEuler(0.0f, 0.0f, 90.0f); // lying on its side
    fan.AddComponent<Roataion>().Rotation = Vector3(0.0f, 90.0f, 0.0f);
    hm_test::Frames(60);
    // The spin stands on the right of the product, which applies it in the object's tilted frame;
    // swapped, it would turn about the parent's axes.
    Quaternion expected = QuaternionEuler(0.0f, 0.0f, 90.0f) * QuaternionEuler(0.0f, 90.0f, 0.0f);
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    EXPECT_GT(std::fabs(glm::dot(fan.transform().localRotation, expected)), 0.9999f);
}

TEST_F(Movers, GrabTurnsOppositeToTheDragPerFrameNotPerSecond) {
    GameObject& showcase = GameObject::Create("Showcase");
    showcase.AddComponent<GrabRotate>();
    Engine::Step(1.0f / 60.0f);
    Input::AddAxisDelta("Mouse X", -30.0f);
    Engine::Step(1.0f / 60.0f);
    EXPECT_NEAR(Yaw(showcase), 30.0f, 0.01f);
    // The drag is subtracted: -30 gave +30, and 10 more brings the yaw to 30 - 10 = 20.
    Input::AddAxisDelta("Mouse X", 10.0f);
    // This frame is twelve times as long as the others, so a turn scaled by time would miss 20 by
    // far.
    Engine::Step(1.0f / 5.0f); // a long frame turns it just as far
    EXPECT_NEAR(Yaw(showcase), 20.0f, 0.01f);
    Engine::Step(1.0f / 60.0f); // no drag, no turn
    EXPECT_NEAR(Yaw(showcase), 20.0f, 0.01f);
}
