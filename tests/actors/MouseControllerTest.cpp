// The player's mouse: stick value and heading, ground snap, sprint, attack timing, damage and death.
#include "level/LevelTestSupport.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Image.h"
#include "support/CaseName.h"

#include <cmath>

using namespace level_test;

namespace {
// Plays the mouse on a flat floor in level 0 and checks how stick, buttons and hits turn into
// movement, animator triggers, weapon volumes and panels. Each test calls PlayOnFloor first, since
// it builds the floor and gives the mouse the controller and camera it steers by. Input then comes
// from Hold, a tapped button or a direct call, and Frames or Seconds let it take effect. Expected
// positions follow from speed times time, at speed 8 or 12 when sprinting.
class MouseTest : public LevelRigTest {
protected:
    // Level 0 with the mouse standing on a floor at y = 0, the camera facing `camYaw`.
    void PlayOnFloor(float camYaw = 0.0f) {
        Play(0);
        GameObject& floor = GameObject::Create("Floor");
        // The slab is 1 thick, so a centre at -0.5 puts its top at y = 0.
        floor.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
        floor.AddComponent<BoxCollider>().size = Vector3(200.0f, 1.0f, 200.0f);
        auto& cc = Player().AddComponent<CharacterController>();
        // Half of this height is the 0.4 at which the mouse rests in the tests below.
        cc.height = 0.8f;
        cc.radius = 0.3f;
        Mouse().controller = Ref<CharacterController>(cc);
        GameObject& cam = GameObject::Create("CamRig");
        cam.transform().SetEulerAngles(Vector3(0.0f, camYaw, 0.0f));
        Mouse().Cam = Ref<GameObject>(cam);
        Player().transform().SetPosition(Vector3(0.0f, 0.4f, 0.0f));
        // Starts at yaw 0, so a measured turn begins from a known heading.
        Player().transform().SetRotation(QuaternionIdentity());
    }
    // Tests set the stick once and then let time pass: the value stays until the next call.
    static void Hold(float x, float y) {
        Ui().MainPanel->gameObject().GetComponentInChildren<VariableJoystick>()->SetHeld(Vector2(x, y));
    }
    static Animator& Anim() { return *Player().GetComponent<Animator>(); }
    static Vector3 Pos() { return Player().transform().position(); }
};

struct StickCase {
    float x, y, value;
};
class StickValue : public MouseTest, public ::testing::WithParamInterface<StickCase> {};

// For example, 0.6 and 0.6 add up to 1.2 and are capped at 1, while -0.2 and 0.1 give 0.3. One
// frame later the animator's "Movement" carries the same value.
TEST_P(StickValue, SumOfAbsoluteValuesCappedAtOne) {
    PlayOnFloor();
    Hold(GetParam().x, GetParam().y);
    EXPECT_NEAR(Mouse().GetJoyStickValue(), GetParam().value, 1e-5f);
    Frames(1);
    EXPECT_NEAR(Anim().GetFloat("Movement"), GetParam().value, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, StickValue,
                         ::testing::Values(StickCase{0.6f, 0.6f, 1.0f}, StickCase{0.3f, 0.3f, 0.6f},
                                           StickCase{0.0f, 0.0f, 0.0f}, StickCase{-1.0f, 0.0f, 1.0f},
                                           StickCase{0.0f, -0.25f, 0.25f}, StickCase{-0.2f, 0.1f, 0.3f}),
                         [](const auto& tp) {
                             return "X" + hm_test::NumberName(tp.param.x) + "_Y" + hm_test::NumberName(tp.param.y);
                         });

TEST_F(MouseTest, CentredStickNeitherTurnsNorMovesButSnaps) {
    PlayOnFloor();
    // Dropped in 0.6 above the resting height but within reach of the floor, so only y should
    // change.
    Player().transform().SetPosition(Vector3(1.0f, 1.0f, 2.0f));
    Player().transform().SetEulerAngles(Vector3(0.0f, 45.0f, 0.0f));
    Frames(3);
    EXPECT_NEAR(Pos().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Pos().z, 2.0f, 1e-4f);
    EXPECT_NEAR(Pos().y, 0.4f, 1e-3f) << "snapped to the floor plus half the height";
    EXPECT_NEAR(Player().transform().eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Anim().GetFloat("Movement"), 0.0f);
}

TEST_F(MouseTest, StickUpFollowsTheCameraHeading) {
    PlayOnFloor(90.0f);
    Hold(0.0f, 1.0f);
    Seconds(0.1);
    float yawEarly = Player().transform().eulerAngles().y;
    EXPECT_GT(yawEarly, 30.0f);
    EXPECT_LT(yawEarly, 89.0f) << "the turn is smoothed";
    Seconds(0.4);
    EXPECT_NEAR(Player().transform().eulerAngles().y, 90.0f, 1.0f);
    // It moves along the target heading from the first frame on, at speed 8.
    EXPECT_NEAR(Pos().x, 8.0f * 0.5f, 0.2f);
    // The body needs time to turn from 0 to 90 degrees. Had the mouse moved where its body faced,
    // it would have drifted along z during the turn.
    EXPECT_NEAR(Pos().z, 0.0f, 0.05f);
    EXPECT_NEAR(Pos().y, 0.4f, 1e-3f);
}

TEST_F(MouseTest, StickRightWithCameraAtZeroHeadsAlongX) {
    PlayOnFloor(0.0f);
    Hold(1.0f, 0.0f);
    Seconds(0.5);
    // Half a second at speed 8. The heading is the camera's yaw plus the stick's angle, here 0 +
    // 90.
    EXPECT_NEAR(Pos().x, 4.0f, 0.2f);
    EXPECT_NEAR(Player().transform().eulerAngles().y, 90.0f, 1.0f);
}

TEST_F(MouseTest, WallsStopTheMouse) {
    PlayOnFloor(0.0f);
    GameObject& wall = GameObject::Create("Wall");
    wall.transform().SetPosition(Vector3(0.0f, 1.0f, 3.0f));
    wall.AddComponent<BoxCollider>().size = Vector3(10.0f, 2.0f, 0.4f);
    Hold(0.0f, 1.0f);
    Seconds(2.0);
    // The wall's near face is at 3 - 0.2 = 2.8 and the mouse's radius is 0.3, so its centre stops
    // near 2.5. Using 0.29 leaves a little slack.
    EXPECT_LT(Pos().z, 3.0f - 0.2f - 0.29f);
    // Shows that the mouse did walk up to the wall; without one, 2 s at speed 8 would take it to
    // 16.
    EXPECT_GT(Pos().z, 2.0f);
}

TEST_F(MouseTest, NoGroundWithinReachKeepsTheHeight) {
    PlayOnFloor();
    Player().transform().SetPosition(Vector3(0.0f, 1.2f, 0.0f)); // floor 1.2 below the centre
    Frames(3);
    EXPECT_NEAR(Pos().y, 1.2f, 1e-4f);
    // Snaps from here but not from 1.2, so the reach below the centre lies between the two.
    Player().transform().SetPosition(Vector3(0.0f, 1.05f, 0.0f));
    Frames(1);
    EXPECT_NEAR(Pos().y, 0.4f, 1e-3f);
}

TEST_F(MouseTest, SprintToggles) {
    PlayOnFloor();
    Image& img = *Ui().SprintBtn->GetComponent<Image>();
    Mouse().speed = 5.0f; // the scene's value does not survive a toggle
    ASSERT_EQ(UiInput::TapByName("SprintBtn"), "ok");
    EXPECT_TRUE(Mouse().isSprint);
    EXPECT_FLOAT_EQ(Mouse().speed, 12.0f);
    EXPECT_EQ(img.color, Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    ASSERT_EQ(UiInput::TapByName("SprintBtn"), "ok");
    EXPECT_FALSE(Mouse().isSprint);
    // 8 and not the 5 set above: switching sprint off writes a fixed speed and doesn't restore the
    // earlier one.
    EXPECT_FLOAT_EQ(Mouse().speed, 8.0f);
    EXPECT_EQ(img.color, Vector4(1.0f));
}

TEST_F(MouseTest, SprintMovesFaster) {
    PlayOnFloor();
    Mouse().Sprint();
    Hold(0.0f, 1.0f);
    Seconds(0.5);
    // 12 * 0.5 s, against 4 without the sprint.
    EXPECT_NEAR(Pos().z, 6.0f, 0.2f);
}

TEST_F(MouseTest, AttackVolumeIsLiveFrom014To024) {
    PlayOnFloor();
    GameObject& volume = *Mouse().AttackTrigger;
    Mouse().Attack();
    EXPECT_EQ(Anim().triggerCount("Attack"), 1);
    std::vector<double> onTimes;
    double start = Time::time();
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (volume.activeSelf()) onTimes.push_back(Time::time() - start);
    }
    ASSERT_FALSE(onTimes.empty());
    // The switch is seen only on whole frames, so it may show up to one frame off: 0.14 falls
    // between frame 8 (0.133) and frame 9 (0.15).
    EXPECT_NEAR(onTimes.front(), 0.14, 1.0 / 60.0 + 1e-6);
    EXPECT_NEAR(onTimes.back(), 0.24, 1.0 / 60.0 + 1e-6);
}

TEST_F(MouseTest, TwoQuickAttacksKeepTheFirstWindow) {
    PlayOnFloor();
    GameObject& volume = *Mouse().AttackTrigger;
    double start = Time::time();
    Mouse().Attack();
    Seconds(0.05);
    // On its own this second attack would keep the volume live from about 0.19 to 0.29. Its
    // switch-on finds the volume already live, and the first attack's switch-off at 0.24 ends
    // both.
    Mouse().Attack();
    double lastOn = 0.0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (volume.activeSelf()) lastOn = Time::time() - start;
    }
    EXPECT_NEAR(lastOn, 0.24, 1.0 / 60.0 + 1e-6) << "the first switch-off ends it";
    EXPECT_EQ(Anim().triggerCount("Attack"), 2);
}

TEST_F(MouseTest, TrapDamageKillsAndTheFailedPanelFollowsTwoSecondsLater) {
    PlayOnFloor();
    Mouse().DeductHealth(100);
    EXPECT_EQ(Mouse().Health, 0);
    EXPECT_EQ(Anim().triggerCount("GetDamage"), 1);
    EXPECT_EQ(Anim().triggerCount("Dead"), 1);
    // The stick is held after the death on purpose, so that standing still proves the input is
    // ignored.
    Hold(0.0f, 1.0f);
    Vector3 at = Pos();
    Seconds(1.9);
    EXPECT_FALSE(Ui().LevelFailed->activeSelf());
    EXPECT_NEAR(Pos().z, at.z, 1e-4f) << "a dead mouse does not move";
    // 1.9 + 0.2 = 2.1 s after the death, just past the two-second delay.
    Seconds(0.2);
    EXPECT_TRUE(Ui().LevelFailed->activeSelf());
}

TEST_F(MouseTest, TenCatHitsKillAtZero) {
    PlayOnFloor();
    for (int i = 0; i < 9; ++i) Mouse().DeductHealth(10);
    EXPECT_EQ(Mouse().Health, 10);
    EXPECT_EQ(Anim().triggerCount("Dead"), 0);
    // Splits the tenth hit into 9 and 1 to test the border: health 1 is still alive, 0 is not.
    Mouse().DeductHealth(9);
    EXPECT_EQ(Mouse().Health, 1);
    EXPECT_EQ(Anim().triggerCount("Dead"), 0) << "alive at 1";
    Mouse().DeductHealth(1);
    EXPECT_EQ(Anim().triggerCount("Dead"), 1) << "0 counts as dead";
}

TEST_F(MouseTest, HitOnADeadMouseRepeatsTheDeath) {
    PlayOnFloor();
    Mouse().DeductHealth(100);
    Seconds(1.0);
    Mouse().DeductHealth(25);
    // Health isn't clamped at zero: 0 - 25 = -25.
    EXPECT_EQ(Mouse().Health, -25);
    EXPECT_EQ(Anim().triggerCount("GetDamage"), 2);
    EXPECT_EQ(Anim().triggerCount("Dead"), 2);
    // Only 1 s has passed since the first death, so the failure call is still waiting.
    EXPECT_TRUE(Mouse().IsInvoking("LevelFail"));
}

TEST_F(MouseTest, WeaponButtonsFollowTheHeldWeapon) {
    PlayOnFloor();
    Frames(1);
    EXPECT_FALSE(Ui().Stickbtn->gameObject().activeSelf());
    Mouse().Stick->SetActive(true);
    // The buttons are refreshed during a frame, so a change of weapon shows only after one has
    // run.
    Frames(1);
    EXPECT_TRUE(Ui().Stickbtn->gameObject().activeSelf());
    EXPECT_FALSE(Ui().KnifeBtn->gameObject().activeSelf());
    ASSERT_EQ(UiInput::TapByName("Stickbtn"), "ok");
    EXPECT_EQ(Anim().triggerCount("Attack"), 1);
    Mouse().Stick->SetActive(false);
    Mouse().Knife->SetActive(true);
    Frames(1);
    EXPECT_FALSE(Ui().Stickbtn->gameObject().activeSelf());
    EXPECT_TRUE(Ui().KnifeBtn->gameObject().activeSelf());
    // The stick's own flag counts, not whether its parent shows it.
    Mouse().Knife->SetActive(false);
    Mouse().Stick->SetActive(true);
    // Hides the stick in the scene but leaves its own active flag set, which tells the two apart.
    Mouse().Stick->parent()->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Ui().Stickbtn->gameObject().activeSelf());
}
} // namespace
