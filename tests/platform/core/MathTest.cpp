#include "platform/core/Math.h"
#include "platform/core/Camera.h"

#include "CoreTestSupport.h"

TEST(MathTest, EulerRoundTripAndForward) {
    Quaternion q = QuaternionEuler(Vector3(0, 90, 0));
    Vector3 f = q * Vector3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    Vector3 e = EulerAngles(QuaternionEuler(Vector3(30, 200, 10)));
    EXPECT_NEAR(e.x, 30.0f, 1e-3f);
    EXPECT_NEAR(e.y, 200.0f, 1e-3f);
    EXPECT_NEAR(e.z, 10.0f, 1e-3f);
}

TEST(MathTest, SmoothDampAngleCrossesZeroTheShortWay) {
    float vel = 0.0f;
    float a = 350.0f;
    for (int i = 0; i < 60; ++i) a = Mathf::SmoothDampAngle(a, 10.0f, vel, 0.1f, Mathf::Infinity, 1.0f / 60.0f);
    // It went up through 360 to 370 (== 10), never down through 180.
    EXPECT_NEAR(a, 370.0f, 0.05f);
    float vel2 = 0.0f;
    float first = Mathf::SmoothDampAngle(350.0f, 10.0f, vel2, 0.1f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_GT(first, 350.0f);
}

TEST(MathTest, DeltaAngleRange) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
}

TEST_F(EngineTest, WorldToScreenPointMatchesHandComputedValues) {
    auto& go = GameObject::Create("cam");
    auto& cam = go.AddComponent<Camera>();
    cam.fieldOfView = 90.0f; // tan(45) = 1
    // Straight ahead lands in the centre; depth is the distance along the view.
    Vector3 c = cam.WorldToScreenPoint(Vector3(0, 0, 10), 200, 100);
    EXPECT_NEAR(c.x, 100.0f, 1e-3f);
    EXPECT_NEAR(c.y, 50.0f, 1e-3f);
    EXPECT_NEAR(c.z, 10.0f, 1e-4f);
    // x = z * aspect reaches the right edge; y = z the top edge.
    Vector3 r = cam.WorldToScreenPoint(Vector3(20, 10, 10), 200, 100);
    EXPECT_NEAR(r.x, 200.0f, 1e-3f);
    EXPECT_NEAR(r.y, 100.0f, 1e-3f);
    // Turned to face +x, a point on +x is ahead; one on +z is to the left... and behind-camera depth is negative.
    go.transform().SetEulerAngles(Vector3(0, 90, 0));
    Vector3 ahead = cam.WorldToScreenPoint(Vector3(5, 0, 0), 200, 100);
    EXPECT_NEAR(ahead.x, 100.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
    EXPECT_LT(cam.WorldToScreenPoint(Vector3(-5, 0, 0), 200, 100).z, 0.0f);
}
