// The play camera in the authored house: it keeps clear of everything drawn and its distances from the mouse,
// stays under the walls indoors, swings round to where there is room, keeps the mouse in sight round the
// furniture of every room, changes distance and pitch at a bounded rate except on a cut, frames both sides of a
// fight, turns a quarter round for a drag across a third of any window (the right button anywhere, presses
// nothing), tilts with vertical drags within its limits, turns with the right stick and the look keys, swings
// gently behind a mouse running ahead unless a look drag holds it (never after one sent sideways), fades small
// things in the way and reports lost sight (five points of the body, and the lens).
#include "LevelTestSupport.h"

#include "actors/EnemyController.h"
#include "actors/MouseController.h"
#include "level/CameraSight.h"
#include "level/ThirdPersonCamera.h"
#include "platform/core/Camera.h"
#include "platform/core/DrawnSolids.h"
#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/Trace.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VariableJoystick.h"
#include "scenes/GamePlayHouse.h"
#include "scenes/GamePlayScene.h"
#include "state/ControlSettings.h"
#include "state/DisplaySettings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

using namespace level_test;

namespace {
// The yaw the mouse steers its stick by: the view's, held through the rig's own swings while the stick is held.
float SteerYaw() {
    return GamePlayHandler::instance->Player->GetComponent<MouseController>()->Cam->transform().eulerAngles().y;
}

// Where the eye sits inside a solid collider, its name; else empty.
std::string InsideCollider(const Vector3& p) {
    for (auto* box : FindObjectsOfType<BoxCollider>()) {
        if (box->isTrigger) continue;
        Vector3 local = box->transform().InverseTransformPoint(p) - box->center;
        Vector3 half = box->size * 0.5f;
        if (std::fabs(local.x) < half.x && std::fabs(local.y) < half.y && std::fabs(local.z) < half.z)
            return box->gameObject().name;
    }
    return "";
}

std::string InsideDrawn(const Vector3& p, float radius) {
    DrawnSolids solids;
    solids.Gather({GamePlayHandler::instance->Player.get()});
    for (const auto& s : solids.shapes())
        if (DrawnSolids::Contains(s, p, radius)) return s.renderer->gameObject().name;
    return "";
}

// What the camera tests share: the rig, the eye and the rules of placement.
class CameraTest : public LevelRigTest {
protected:
    static ThirdPersonCamera& Rig() { return *Handler().PlayerCam->GetComponent<ThirdPersonCamera>(); }
    static Vector3 Eye() { return Camera::main()->transform().position(); }

    // Puts the mouse on the floor at (x, z) facing `heading` with the camera behind it, and lets it settle.
    static void Stand(float x, float z, float heading) {
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        Player().transform().SetPosition(Vector3(x, 0.35f, z));
        Player().transform().SetRotation(QuaternionEuler(0.0f, heading, 0.0f));
        Rig().Snap();
        Frames(20);
    }

    // A pointer drag by `by` pixels from `from`, a step a frame, with pointer `id`.
    static void Drag(Vector2 from, Vector2 by, int id = 7, int steps = 10) {
        Input::QueuePointer({PointerEvent::Type::Down, from, id});
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            Input::QueuePointer({PointerEvent::Type::Move, from + by * (static_cast<float>(i) / steps), id});
            Frames(1);
        }
        Input::QueuePointer({PointerEvent::Type::Up, from + by, id});
        Frames(1);
    }
    // The authored level in play some seconds on, the mouse out: its enemy, null when none is active.
    EnemyController* PlayToTheFight(int level) {
        UseAuthoredGamePlay();
        Play(level);
        Seconds(7.0);
        if (!Player().activeSelf()) return nullptr;
        EnemyController* enemy = nullptr;
        for (auto* e : FindObjectsOfType<EnemyController>())
            if (e->gameObject().activeInHierarchy()) enemy = e;
        return enemy;
    }
    static float DegreesPerPixel() { return Rig().dragTurn / static_cast<float>(Screen::width()); }
    static Vector2 CentreOf(const std::string& name) {
        GameObject* go = Find(name);
        EXPECT_NE(go, nullptr) << name;
        auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
        return rt ? rt->ScreenRect().center() : Vector2(0.0f);
    }

    static std::string Where(const char* what, float heading) {
        std::ostringstream s;
        s << what << " facing " << heading;
        return s.str();
    }

    // The eye against the rules of placement: as far from the pivot and the body as the place asks, no steeper than
    // the limit, under the walls indoors, inside nothing drawn, clear of every enemy.
    static void ExpectPlacedWell(const Vector3& eye, bool indoors) {
        const float least = indoors ? Rig().minDistanceIndoors : Rig().minDistanceOutdoors;
        EXPECT_EQ(Rig().indoors(), indoors);
        EXPECT_GE(Rig().currentDistance(), least - 0.01f);
        EXPECT_GE(Vec3::Distance(eye, CameraSight::BodyCentre(Player())), least - 0.01f) << "too near the mouse";
        EXPECT_LE(Rig().placedPitch(), 50.0f + 1e-3f);
        if (indoors) {
            EXPECT_LE(eye.y, 4.0f) << "above the walls: the next room shows";
        }
        EXPECT_EQ(InsideCollider(eye), "");
        EXPECT_EQ(InsideDrawn(eye, 0.15f), "") << "the near plane would cut into it";
        EXPECT_EQ(NearAnEnemy(eye), "");
    }

    // The enemy part whose drawn surface lies within 1.2 of the eye (the shape grown by 1.2 on every side).
    static std::string NearAnEnemy(const Vector3& eye) {
        DrawnSolids solids;
        solids.Gather({&Player()});
        for (const auto& s : solids.shapes()) {
            const GameObject* go = &s.renderer->gameObject();
            while (go && !go->GetComponent<EnemyController>()) go = go->parent();
            if (go && DrawnSolids::Contains(s, eye, 1.2f)) return s.renderer->gameObject().name;
        }
        return "";
    }
};

class CameraRig : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        UseAuthoredGamePlay();
        Play(3); // indoors and out, no traps, no cat
        Seconds(7.0);
        ASSERT_TRUE(Player().activeSelf());
    }
};

TEST_F(CameraRig, PlacedWellAndTheMouseInSightEverywhere) {
    struct Spot {
        const char* what;
        float x, z;
        bool indoors;
    };
    // Each spot is tried facing four ways, so the mouse stands with its back to each wall or thing near it.
    const Spot spots[] = {
        {"kitchen: under the table", -11.0f, 17.5f, true},
        {"kitchen: by a table leg", -13.6f, 16.4f, true},
        {"kitchen: under a chair", -11.0f, 15.0f, true},
        {"kitchen: before the counter", -9.0f, 21.5f, true},
        {"kitchen: before the stove", -4.4f, 21.5f, true},
        {"kitchen: by the fridge", -15.0f, 21.3f, true},
        {"kitchen: by the wall to the living room", -14.0f, 13.0f, true},
        {"kitchen: in the corner by the fridge side", -17.0f, 13.0f, true},
        {"living room: under the coffee table", -12.5f, 6.0f, true},
        {"living room: before the television", -5.4f, 2.5f, true},
        {"living room: by the sofa", -14.9f, 6.0f, true},
        {"living room: at the sofa's end", -16.0f, 9.6f, true},
        {"living room: before the bookshelf", -9.0f, 1.9f, true},
        {"living room: by the front wall", -14.0f, 0.9f, true},
        {"living room: in a corner", -17.2f, 11.0f, true},
        {"hallway: by the plant", -1.1f, 20.6f, true},
        {"hallway: by the open front door leaf", -1.2f, 2.2f, true},
        {"hallway: by the shoe rack", 1.3f, 10.5f, true},
        {"hallway: by its left wall", -2.0f, 12.0f, true},
        {"hallway: in the corner by the back door", 2.0f, 23.0f, true},
        {"bathroom: by the tub", 14.0f, 5.2f, true},
        {"bathroom: by the right wall", 17.0f, 6.3f, true},
        {"bedroom: under the desk", 11.0f, 13.2f, true},
        {"bedroom: by the bed", 10.6f, 18.0f, true},
        {"bedroom: by the back wall", 7.5f, 23.0f, true},
        {"yard: by a tree", -30.0f, -6.4f, false},
        {"yard: before the burrow", -36.0f, -25.8f, false},
        {"yard: beside the burrow's mound", -33.0f, -28.6f, false},
        {"yard: by the hedge, house side", -23.6f, 0.0f, false},
        {"yard: by the hedge, wild side", -26.4f, -10.0f, false},
        {"yard: by the south fence", 10.0f, -34.0f, false},
        {"yard: by the east fence", 44.0f, 20.0f, false},
        {"cave: by its back wall", 24.0f, 48.7f, false},
        {"cave: by its left wall", 19.3f, 46.0f, false},
        {"cave: in its front corner", 28.7f, 43.3f, false},
    };
    for (const Spot& s : spots) {
        for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
            SCOPED_TRACE(Where(s.what, heading));
            Stand(s.x, s.z, heading);
            Vector3 eye = Eye();
            ExpectPlacedWell(eye, s.indoors);
            EXPECT_FALSE(Rig().mouseHidden()) << "hidden by " << Rig().hiddenBy();
        }
    }
}

TEST_F(CameraRig, SwingsRoundToRoomRatherThanPullingInBeforeAWall) {
    // 2.2 m out from the living room's wall with the kitchen, looking at the open room.
    Stand(-7.0f, 9.6f, 0.0f);
    const float open = Rig().currentDistance();
    EXPECT_NEAR(open, Rig().distance, 0.05f);
    // Turned round with its back to the wall, standing still: the camera eases round to the side with room.
    Player().transform().SetRotation(QuaternionEuler(0.0f, 180.0f, 0.0f));
    Rig().yaw = 180.0f;
    float last = Rig().yaw;
    float turned = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        float step = std::fabs(Mathf::DeltaAngle(last, Rig().yaw));
        EXPECT_LE(step, 150.0f / 60.0f + 0.01f) << "eases round, frame " << frame;
        turned += step;
        last = Rig().yaw;
        EXPECT_GE(Rig().currentDistance(), Rig().minDistanceIndoors - 0.01f);
    }
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(180.0f, Rig().yaw)), 45.0f) << "swung round, " << turned;
    EXPECT_GT(Rig().currentDistance(), 3.0f) << "stands back";

    // A held look drag keeps the player's heading toward the wall: the camera pulls in at once, never nearer
    // than its minimum, and eases back out once the view turns to the open room.
    const Vector2 hold(Screen::width() * 0.8f, Screen::height() * 0.5f);
    Stand(-7.0f, 9.9f, 0.0f);
    Input::QueuePointer({PointerEvent::Type::Down, hold, 5});
    Frames(1);
    Rig().yaw = 180.0f;
    Frames(1);
    const float close = Rig().currentDistance();
    EXPECT_LT(close, 2.0f);
    EXPECT_GE(close, Rig().minDistanceIndoors - 0.01f);
    EXPECT_NEAR(Mathf::DeltaAngle(180.0f, Rig().yaw), 0.0f, 0.01f) << "the held drag wins";
    EXPECT_EQ(InsideCollider(Eye()), "");
    Rig().yaw = 0.0f;
    Frames(1);
    EXPECT_GT(Rig().currentDistance(), close);
    EXPECT_LT(Rig().currentDistance(), close + 10.0f / 60.0f + 0.01f) << "eases out rather than jumping";
    Input::QueuePointer({PointerEvent::Type::Up, hold, 5});
    Seconds(3.0);
    EXPECT_NEAR(Rig().currentDistance(), Rig().distance, 0.1f);
}

// With reduced motion the same swing round from the wall is one cut: no frame of panning on the way.
TEST_F(CameraRig, WithReducedMotionTheSwingRoundIsACut) {
    DisplaySettings::SetReducedMotion(true);
    Stand(-7.0f, 9.6f, 0.0f);
    Player().transform().SetRotation(QuaternionEuler(0.0f, 180.0f, 0.0f));
    Rig().yaw = 180.0f;
    float last = Rig().yaw, largest = 0.0f;
    int panning = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        const float step = std::fabs(Mathf::DeltaAngle(last, Rig().yaw));
        largest = std::max(largest, step);
        panning += step > 0.05f && step < 30.0f;
        last = Rig().yaw;
    }
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(180.0f, Rig().yaw)), 45.0f) << "turned round to the room";
    EXPECT_GT(largest, 45.0f) << "in one step";
    EXPECT_LE(panning, 2) << "frames of panning";
}

TEST_F(CameraRig, EasesOutPastAChairRatherThanStoppingBeforeIt) {
    // Under the kitchen table, facing the counter: the flattened view runs back through a chair's seat.
    Stand(-11.0f, 17.5f, 0.0f);
    Seconds(3.0);
    EXPECT_GT(Rig().currentDistance(), 3.0f);
    EXPECT_EQ(InsideDrawn(Eye(), Rig().cameraRadius * 0.9f), "");
    EXPECT_FALSE(Rig().mouseHidden());
}

TEST_F(CameraRig, VerticalDragsTiltWithinLimits) {
    Stand(10.0f, -24.0f, 0.0f); // the open lawn
    const float start = Rig().pitch;
    const Vector2 at(Screen::width() * 0.8f, Screen::height() * 0.5f);
    // A pixel up or down tilts as far as a pixel across turns.
    Drag(at, Vector2(0.0f, -50.0f), 7, 1); // down a little: looks down more
    EXPECT_NEAR(Rig().pitch, start + 50.0f * DegreesPerPixel(), 0.01f);
    float eyeHigh = Eye().y;
    Drag(at, Vector2(0.0f, 100.0f), 7, 1); // up: looks up, the camera drops
    EXPECT_NEAR(Rig().pitch, start - 50.0f * DegreesPerPixel(), 0.01f);
    Frames(30);
    EXPECT_LT(Eye().y, eyeHigh);
    Drag(at, Vector2(0.0f, 2000.0f), 7, 1);
    EXPECT_FLOAT_EQ(Rig().pitch, Rig().minPitch);
    Drag(at, Vector2(0.0f, -4000.0f), 7, 1);
    EXPECT_FLOAT_EQ(Rig().pitch, Rig().maxPitch);
    Frames(30);
    EXPECT_NEAR(Rig().placedPitch(), Rig().maxPitch, 0.5f) << "nothing in the way on the lawn";
    EXPECT_FALSE(Rig().mouseHidden());
}

TEST_F(CameraRig, ADragAcrossAThirdOfAnyWindowTurnsAQuarterRound) {
    struct Size {
        int width, height;
    };
    for (Size size :
         {Size{1280, 720}, Size{1920, 1080}, Size{2340, 1080}, Size{720, 1280}, Size{1024, 768}, Size{3840, 2160}}) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        Screen::SetSize(size.width, size.height);
        Stand(10.0f, -24.0f, 0.0f);
        const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
        const Vector2 from(w * 0.55f, h * 0.6f);
        ASSERT_EQ(UiInput::RaycastTop(from), nullptr) << "the drag starts on the free right half";
        Drag(from, Vector2(w / 3.0f, 0.0f));
        EXPECT_GE(Mathf::DeltaAngle(0.0f, Rig().yaw), 90.0f);
        EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Rig().yaw), Rig().dragTurn / 3.0f, 0.5f) << "in proportion to the drag";
        // Back the other way, with the pitch within its limits all along.
        Drag(from + Vector2(w / 3.0f, 0.0f), Vector2(-w / 3.0f, h / 3.0f));
        EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Rig().yaw), 0.0f, 0.5f);
        EXPECT_GE(Rig().pitch, Rig().minPitch);
        EXPECT_LE(Rig().pitch, Rig().maxPitch);
    }
    Screen::SetSize(1920, 1080);
}

TEST_F(CameraRig, TheRightButtonTurnsFromAnywhereAndPressesNothing) {
    struct Case {
        const char* what;
        Vector2 from;
    };
    const Case cases[] = {
        {"over the joystick", CentreOf("VariableJoystick")},
        {"over the pause button", CentreOf("PauseBtn")},
        {"over the sprint button", CentreOf("SprintBtn")},
        {"on the left half's open floor", Vector2(Screen::width() * 0.3f, Screen::height() * 0.6f)},
        {"on the right half", Vector2(Screen::width() * 0.6f, Screen::height() * 0.6f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stand(10.0f, -24.0f, 0.0f);
        const Vector3 start = Player().transform().position();
        bool stickMoved = false;
        Input::QueuePointer({PointerEvent::Type::Down, c.from, PointerEvent::kRightButton});
        Frames(1);
        const Vector2 by(Screen::width() / 3.0f, 0.0f);
        for (int i = 1; i <= 10; ++i) {
            Input::QueuePointer({PointerEvent::Type::Move, c.from + by * (i / 10.0f), PointerEvent::kRightButton});
            Frames(1);
            stickMoved = stickMoved || Rig().joystick->Direction() != Vector2(0.0f) || Rig().joystick->dragging();
        }
        Input::QueuePointer({PointerEvent::Type::Up, c.from + by, PointerEvent::kRightButton});
        Frames(2);
        EXPECT_GE(Mathf::DeltaAngle(0.0f, Rig().yaw), 90.0f);
        EXPECT_FALSE(stickMoved);
        EXPECT_LT(Vec3::Distance(Player().transform().position(), start), 0.05f) << "the mouse stood still";
        EXPECT_FALSE(Ui().PausePanel->activeSelf());
        EXPECT_FALSE(Mouse().isSprint);
    }
    // The left button on the left half turns nothing: that half holds the joystick.
    Stand(10.0f, -24.0f, 0.0f);
    Drag(Vector2(Screen::width() * 0.3f, Screen::height() * 0.6f), Vector2(Screen::width() / 3.0f, 0.0f),
         PointerEvent::kLeftButton);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Rig().yaw), 0.0f, 0.01f);
}

TEST_F(CameraRig, TheRightStickAndTheLookKeysTurnAtAFixedRate) {
    struct Case {
        const char* what;
        std::function<void(bool)> hold;
        float turn, tilt; // in full rates
    };
    auto key = [](const char* name) { return [name](bool down) { Input::SetKey(name, down); }; };
    auto pad = [](Vector2 v) {
        return [v](bool down) { Gamepad::SetStick(Gamepad::Stick::Right, down ? v : Vector2(0.0f)); };
    };
    const Case cases[] = {
        {"C turns right", key("C"), 1.0f, 0.0f},
        {"Z turns left", key("Z"), -1.0f, 0.0f},
        {"R tilts up", key("R"), 0.0f, 1.0f},
        {"F tilts down", key("F"), 0.0f, -1.0f},
        {"the right stick across", pad(Vector2(1.0f, 0.0f)), 1.0f, 0.0f},
        {"the right stick half left", pad(Vector2(-0.5f, 0.0f)), -0.5f, 0.0f},
        {"the right stick up", pad(Vector2(0.0f, 1.0f)), 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stand(10.0f, -24.0f, 0.0f);
        Rig().pitch = 30.0f; // room to tilt either way for a moment
        c.hold(true);
        Seconds(0.25);
        c.hold(false);
        EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Rig().yaw), c.turn * Rig().turnRate * 0.25f, 1.0f);
        EXPECT_NEAR(Rig().pitch, 30.0f - c.tilt * Rig().tiltRate * 0.25f, 1.0f);
        EXPECT_LT(Vec3::Distance(Player().transform().position(), Vector3(10.0f, 0.35f, -24.0f)), 0.3f)
            << "looking does not move the mouse";
    }
}

// The player's look speed scales a drag, a right-button look and the right stick by its factor, and the invert
// swaps their up and down; the look keys stay at their rate.
TEST_F(CameraRig, LookSensitivityAndInvertChangeTheTurnByTheirFactor) {
    struct Case {
        int percent;
        bool invert;
    };
    enum class Way { Drag, RightButton, Stick, Keys };
    const Case cases[] = {{100, false}, {50, false}, {250, false}, {10, false}, {100, true}, {200, true}};
    for (const Case& c : cases) {
        ControlSettings::SetLookSensitivity(c.percent);
        ControlSettings::SetInvertLookY(c.invert);
        const float factor = c.percent / 100.0f, upDown = c.invert ? -factor : factor;
        for (Way way : {Way::Drag, Way::RightButton, Way::Stick, Way::Keys}) {
            SCOPED_TRACE(::testing::Message() << c.percent << "% invert " << c.invert << " way " << int(way));
            Stand(10.0f, -24.0f, 0.0f);
            Rig().pitch = 30.0f;
            float turn = 0.0f, tilt = 0.0f; // expected, degrees: yaw up, pitch down
            if (way == Way::Drag || way == Way::RightButton) {
                const Vector2 from(Screen::width() * 0.6f, Screen::height() * 0.6f);
                const Vector2 by(Screen::width() / 12.0f, -20.0f);
                Drag(from, by, way == Way::Drag ? 7 : PointerEvent::kRightButton);
                turn = by.x * DegreesPerPixel() * factor;
                tilt = -by.y * DegreesPerPixel() * upDown; // dragging down looks down
            } else if (way == Way::Stick) {
                Gamepad::SetStick(Gamepad::Stick::Right, Vector2(0.5f, 0.5f));
                Seconds(0.25);
                Gamepad::SetStick(Gamepad::Stick::Right, Vector2(0.0f));
                turn = 0.5f * Rig().turnRate * 0.25f * factor;
                tilt = -0.5f * Rig().tiltRate * 0.25f * upDown; // pushed up raises the view
            } else {
                Input::SetKey("C", true);
                Seconds(0.25);
                Input::SetKey("C", false);
                turn = Rig().turnRate * 0.25f;
            }
            EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Rig().yaw), turn, 1.0f);
            EXPECT_NEAR(Rig().pitch, 30.0f + tilt, 1.0f);
        }
    }
}

TEST_F(CameraRig, SwingsGentlyBehindAMouseRunningAheadUnlessALookDragHoldsIt) {
    // Ahead and a little to the right: the camera swings slowly round after the mouse.
    const Vector2 aheadRight(0.3f, 1.0f);
    Stand(10.0f, -24.0f, 0.0f);
    VariableJoystick::SetHeldAll(aheadRight);
    Seconds(2.0);
    const float swung = Mathf::DeltaAngle(0.0f, Rig().yaw);
    EXPECT_GT(swung, 5.0f);
    EXPECT_LT(swung, 30.0f) << "gently: the mouse runs 17 degrees off the view";
    EXPECT_GT(Mathf::DeltaAngle(Rig().yaw, Player().transform().eulerAngles().y), 0.0f) << "never past the heading";

    Stand(10.0f, -24.0f, 0.0f);
    Input::QueuePointer({PointerEvent::Type::Down, Vector2(Screen::width() * 0.8f, Screen::height() * 0.5f), 3});
    VariableJoystick::SetHeldAll(aheadRight);
    Seconds(2.0);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Rig().yaw), 0.0f, 0.01f) << "the held look drag wins";
    Input::QueuePointer({PointerEvent::Type::Up, Vector2(Screen::width() * 0.8f, Screen::height() * 0.5f), 3});

    // Running at the camera does not spin it round (from where the run ends short of the fence).
    Stand(10.0f, -14.0f, 0.0f);
    VariableJoystick::SetHeldAll(Vector2(0.0f, -1.0f));
    Seconds(1.5);
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Rig().yaw), 0.0f, 3.0f);
}

TEST_F(CameraRig, HeldSidewaysTheMouseRunsStraightAcrossTheView) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        Vector2 stick;
    };
    const Case cases[] = {
        {"D held", {"D"}, Vector2(0.0f)},
        {"A held", {"A"}, Vector2(0.0f)},
        {"the right arrow held", {"Right"}, Vector2(0.0f)},
        {"W and D held", {"W", "D"}, Vector2(0.0f)},
        {"the stick held right", {}, Vector2(1.0f, 0.0f)},
        {"the stick held right and a little ahead", {}, Vector2(1.0f, 0.6f)},
        {"the stick held left and a little back", {}, Vector2(-1.0f, -0.4f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stand(10.0f, -24.0f, 0.0f);
        for (const char* k : c.keys) Input::SetKey(k, true);
        VariableJoystick::SetHeldAll(c.stick);
        // The direction of each stretch the mouse ran, as one unwrapped angle.
        std::vector<float> ways;
        Vector3 last = Player().transform().position();
        const Vector3 first = last;
        for (int i = 0; i < 20; ++i) {
            Seconds(0.25);
            Vector3 now = Player().transform().position();
            Vector3 step = now - last;
            last = now;
            if (std::hypot(step.x, step.z) < 0.5f) continue;
            float way = std::atan2(step.x, step.z) * Mathf::Rad2Deg;
            ways.push_back(ways.empty() ? way : ways.back() + Mathf::DeltaAngle(ways.back(), way));
        }
        for (const char* k : c.keys) Input::SetKey(k, false);
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        ASSERT_GT(ways.size(), 15u) << "the mouse ran for most of the 5 s";
        auto [low, high] = std::minmax_element(ways.begin(), ways.end());
        EXPECT_LT(*high - *low, 45.0f) << "the path turned; the mouse went from " << first.x << "," << first.z << " to "
                                       << last.x << "," << last.z;
        // The camera itself may swing round to where there is room; the way the held stick steers stays.
        EXPECT_NEAR(Mathf::DeltaAngle(0.0f, SteerYaw()), 0.0f, 1.0f) << "the steering stayed";
    }
}

TEST_F(CameraRig, SmallThingsInTheWayFadeAndComeBack) {
    MeshRenderer* plant = Find("Plant")->GetComponent<MeshRenderer>();
    ASSERT_NE(plant, nullptr);
    // South of the plant, facing away: the camera looks past the plant at the mouse.
    Stand(2.1f, 20.3f, 180.0f);
    EXPECT_LT(plant->material.color.a, 0.999f);
    EXPECT_FALSE(Rig().mouseHidden());
    Stand(2.1f, 20.3f, 0.0f);
    EXPECT_FLOAT_EQ(plant->material.color.a, 1.0f);
}

TEST_F(CameraRig, ReportsWhenTheMouseIsLostAndFoundAgain) {
    std::vector<nlohmann::json> sights;
    Trace::SetSink([&](const std::string& kind, const nlohmann::json& f) {
        if (kind == "sight") sights.push_back(f);
    });
    Stand(10.0f, -24.0f, 0.0f);
    EXPECT_TRUE(sights.empty());
    // A crate dropped over the mouse.
    GameObject& crate = HouseBlock(*Find("House"), "Crate", Vector3(10.0f, 1.0f, -24.0f), Vector3(3.0f),
                                   Vector4(0.6f, 0.4f, 0.2f, 1.0f));
    Frames(1);
    EXPECT_TRUE(Rig().mouseHidden());
    EXPECT_EQ(Rig().hiddenBy(), "Crate");
    crate.SetActive(false);
    Frames(1);
    EXPECT_FALSE(Rig().mouseHidden());
    ASSERT_EQ(sights.size(), 2u);
    EXPECT_EQ(sights[0]["hidden"], true);
    EXPECT_EQ(sights[0]["by"], "Crate");
    EXPECT_NEAR(sights[0]["x"].get<float>(), 10.0f, 0.1f);
    EXPECT_EQ(sights[1]["hidden"], false);
}

// With the mouse and the camera at rest the rig answers from what it worked out before; a thing moved (not made or
// destroyed) into the view, behind the camera or over the mouse is still seen at once, and moved away again too.
TEST_F(CameraRig, AtRestItStillSeesWhatMovesRoundIt) {
    Stand(10.0f, -24.0f, 0.0f);
    GameObject& crate = HouseBlock(*Find("House"), "Crate", Vector3(40.0f, 1.0f, -60.0f), Vector3(3.0f),
                                   Vector4(0.6f, 0.4f, 0.2f, 1.0f));
    Frames(30);
    ASSERT_FALSE(Rig().mouseHidden());
    const Vector3 eye = Eye(), body = CameraSight::BodyCentre(Player());
    const float rest = Rig().currentDistance();
    const Vector3 away(40.0f, 1.0f, -60.0f);

    // Just behind the eye: the camera comes in before it at once.
    crate.transform().SetPosition(eye + Vec3::Normalized(eye - body) * 1.2f);
    Frames(1);
    EXPECT_LT(Rig().currentDistance(), rest - 0.5f);
    EXPECT_EQ(InsideDrawn(Eye(), 0.15f), "");
    crate.transform().SetPosition(away);
    Frames(120);
    EXPECT_NEAR(Rig().currentDistance(), rest, 0.05f) << "back out once it left";
    EXPECT_FALSE(Rig().mouseHidden());

    // Over the mouse: lost, then found again.
    crate.transform().SetPosition(Vector3(10.0f, 1.0f, -24.0f));
    Frames(1);
    EXPECT_TRUE(Rig().mouseHidden());
    EXPECT_EQ(Rig().hiddenBy(), "Crate");
    crate.transform().SetPosition(away);
    Frames(1);
    EXPECT_FALSE(Rig().mouseHidden());
}

// The hidden measure: fewer than three of the body's five points in sight, or one thing right at the lens over
// most of the picture. The sofa seat and a table top over half the mouse count as hidden even where the line to
// the body's middle is clear; a chair back just before the lens does; open views stay visible.
TEST_F(CameraRig, FivePointsAndTheLensTellWhenTheMouseIsHidden) {
    struct Case {
        const char* what;
        float x, z, heading;
        Vector3 eye;
        bool middleClear; // the single line to the body's middle, as the old measure saw it
        bool hidden;
        const char* by;
    };
    const Case cases[] = {
        {"behind the sofa seat's end", -16.0f, 9.6f, 0.0f, Vector3(-12.94f, 1.92f, 6.92f), true, true, "Sofa"},
        {"behind the coffee table's top", -15.0f, 6.0f, 0.0f, Vector3(-13.5f, 1.42f, 3.29f), true, true, "Top"},
        {"behind a chair back at the lens", -11.0f, 17.0f, 0.0f, Vector3(-11.0f, 2.1f, 14.0f), false, true, "Back"},
        {"the sofa's end from the open room", -16.0f, 9.6f, 0.0f, Vector3(-12.0f, 3.0f, 10.5f), true, false, ""},
        {"open lawn from behind", 10.0f, -24.0f, 0.0f, Vector3(10.0f, 3.0f, -29.0f), true, false, ""},
        {"under the kitchen table, seen under its top", -11.0f, 17.5f, 90.0f, Vector3(-15.0f, 0.9f, 17.5f), true, false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig().SetEnabled(true);
        Stand(c.x, c.z, c.heading);
        Rig().SetEnabled(false); // nothing faded: the measure alone
        DrawnSolids solids;
        solids.Gather({&Player()});
        Vector3 middle = CameraSight::BodyCentre(Player());
        EXPECT_EQ(CameraSight::Blocker(solids, c.eye, middle) == nullptr, c.middleClear);
        CameraSight::View view;
        view.eye = c.eye;
        view.rotation = QuaternionLookRotation(middle - c.eye);
        view.aspect = 720.0f / 1280.0f; // portrait
        CameraSight::Sight sight = CameraSight::See(solids, view, Player());
        EXPECT_EQ(sight.hidden, c.hidden) << sight.seen << " points seen";
        EXPECT_EQ(sight.by ? sight.by->name : std::string(), c.by);
    }
    // The lens alone: a board a hand's width before the camera over the upper two thirds of the picture, which
    // centres above the mouse as the rig's does; the mouse in sight below the board.
    Rig().SetEnabled(true);
    Stand(10.0f, -24.0f, 0.0f);
    Rig().SetEnabled(false);
    DrawnSolids solids;
    Vector3 eye(10.0f, 1.0f, -28.0f);
    Vector3 middle = CameraSight::BodyCentre(Player());
    HouseBlock(*Find("House"), "Board", eye + Vector3(0.0f, 0.47f, 0.3f), Vector3(3.0f, 1.0f, 0.05f),
               Vector4(0.6f, 0.4f, 0.2f, 1.0f));
    solids.Gather({&Player()});
    CameraSight::View view;
    view.eye = eye;
    view.rotation = QuaternionLookRotation(middle + Vector3(0.0f, 1.0f, 0.0f) - eye);
    CameraSight::Sight sight = CameraSight::See(solids, view, Player());
    EXPECT_EQ(sight.seen, CameraSight::kPoints);
    EXPECT_TRUE(sight.hidden);
    EXPECT_EQ(sight.by ? sight.by->name : std::string(), "Board");
}

// Holds the stick toward (x, z) relative to the camera's heading until the mouse is there (or `seconds` pass),
// calling `each` after every frame.
void WalkTo(float x, float z, double seconds, const std::function<void()>& each) {
    for (int frame = 0; frame < int(seconds * 60.0); ++frame) {
        Vector3 at = GamePlayHandler::instance->Player->transform().position();
        Vector3 to(x - at.x, 0.0f, z - at.z);
        if (glm::length(to) < 0.5f) break;
        to = Vec3::Normalized(to);
        float yaw = SteerYaw() * Mathf::Deg2Rad;
        Vector3 forward(std::sin(yaw), 0.0f, std::cos(yaw)), right(std::cos(yaw), 0.0f, -std::sin(yaw));
        VariableJoystick::SetHeldAll(Vector2(glm::dot(to, right), glm::dot(to, forward)));
        Frames(1);
        each();
    }
    VariableJoystick::SetHeldAll(Vector2(0.0f));
}

// Distance and pitch ease: at most 10 m and 45 degrees a second (1/6 m and 0.75 degrees a frame at 60 fps), except
// on the frame a wall cuts the view (a doorway's edge, or no room at all where it looks), and such cuts are rare.
TEST_F(CameraRig, AWalkThroughEveryRoomChangesDistanceAndPitchAtABoundedRate) {
    struct Leg {
        float x, z;
    };
    // From the front door through the living room (to the sofa's end), the kitchen (under its table), the hallway,
    // the bedroom and the bathroom.
    const Leg legs[] = {{0.0f, 6.3f},    {-6.0f, 6.3f},   {-9.0f, 9.6f},   {-15.5f, 9.8f}, {-9.0f, 9.6f},
                        {-7.0f, 10.0f},  {-10.0f, 11.0f}, {-10.0f, 13.5f}, {-7.0f, 14.0f}, {-7.0f, 17.7f},
                        {-11.0f, 17.5f}, {-7.0f, 17.7f},  {0.0f, 17.7f},   {7.0f, 17.7f},  {7.0f, 15.0f},
                        {7.0f, 17.7f},   {0.0f, 17.7f},   {0.0f, 6.3f},    {7.0f, 6.3f},   {12.0f, 7.0f}};
    Stand(0.0f, 3.5f, 0.0f);
    constexpr float kDistanceStep = 10.0f / 60.0f + 1e-3f, kPitchStep = 45.0f / 60.0f + 1e-3f;
    float lastDistance = Rig().currentDistance(), lastPitch = Rig().placedPitch();
    int frames = 0, cuts = 0;
    float worstDistance = 0.0f, worstPitch = 0.0f;
    auto each = [&]() {
        ++frames;
        float dd = std::fabs(Rig().currentDistance() - lastDistance), dp = std::fabs(Rig().placedPitch() - lastPitch);
        if (Rig().cutThisFrame()) {
            ++cuts;
        } else {
            worstDistance = std::max(worstDistance, dd);
            worstPitch = std::max(worstPitch, dp);
        }
        lastDistance = Rig().currentDistance();
        lastPitch = Rig().placedPitch();
        EXPECT_GE(Rig().currentDistance(), Rig().minDistanceIndoors - 0.01f) << "frame " << frames;
        EXPECT_LE(Eye().y, 4.0f) << "frame " << frames;
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(::testing::Message() << "to " << leg.x << "," << leg.z);
        WalkTo(leg.x, leg.z, 12.0, each);
        Vector3 at = Player().transform().position();
        EXPECT_LT(Vec3::Distance(Vector3(at.x, 0.0f, at.z), Vector3(leg.x, 0.0f, leg.z)), 1.0f) << "got there";
    }
    EXPECT_GT(frames, 400);
    EXPECT_LE(worstDistance, kDistanceStep);
    EXPECT_LE(worstPitch, kPitchStep);
    EXPECT_LE(cuts * 30, frames) << cuts << " cuts in " << frames << " frames";
}

// Both fights: the enemy chases and strikes the mouse, which stands, runs round it and backs away. The enemy's
// head stays in the picture (95 % of the fight's frames), both in the middle band (90 %), the enemy drawn whole;
// the camera above its back and clear of it but for a few frames in which the enemy pins it (counted, bounded).
class CameraFight : public CameraTest, public ::testing::WithParamInterface<int> {};

TEST_P(CameraFight, FramesTheEnemysHeadFromAboveItsBack) {
    EnemyController* enemy = PlayToTheFight(GetParam());
    ASSERT_NE(enemy, nullptr);
    auto& rig = Rig();
    // The mouse a few steps from the enemy, on open floor (the cave floor for the scorpion).
    Vector3 start = GetParam() == 4 ? Vector3(24.0f, 0.35f, 44.0f) : Vector3(-7.0f, 0.35f, 6.0f);
    if (GetParam() == 4) enemy->transform().SetPosition(Vector3(24.0f, 0.0f, 47.0f));
    Player().transform().SetPosition(start);
    rig.Snap();
    GameObject* head = nullptr;
    GameObject* body = nullptr;
    for (auto* r : enemy->gameObject().GetComponentsInChildren<MeshRenderer>()) {
        if (r->gameObject().name == "Head") head = &r->gameObject();
        if (r->gameObject().name == "Body" && !body) body = &r->gameObject();
    }
    ASSERT_NE(body, nullptr);
    const int w = Screen::width(), h = Screen::height();
    int fight = 0, headShown = 0, bothInTheMiddle = 0, strikes = 0, tooNear = 0, below = 0;
    float lastHealth = Mouse().Health;
    const Vector2 moves[] = {Vector2(0.0f), Vector2(1.0f, 0.0f), Vector2(0.0f), Vector2(-1.0f, 0.3f),
                             Vector2(0.0f, -1.0f)};
    for (int frame = 0; frame < 60 * 20; ++frame) {
        VariableJoystick::SetHeldAll(moves[(frame / 120) % 5]);
        Mouse().Health = std::max(Mouse().Health, 50);
        Frames(1);
        if (Mouse().Health < lastHealth) ++strikes;
        lastHealth = Mouse().Health;
        if (rig.framedEnemy() != &enemy->gameObject()) continue;
        ++fight;
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        auto* bodyRenderer = body->GetComponent<MeshRenderer>();
        Vector3 centre = bodyRenderer->transform().TransformPoint(bodyRenderer->offset);
        Vector3 headAt = head ? head->transform().TransformPoint(head->GetComponent<MeshRenderer>()->offset)
                              : centre + enemy->transform().forward() * (bodyRenderer->size.z * 0.5f);
        float back = centre.y + bodyRenderer->size.y * 0.5f;
        Vector3 eye = Eye();
        below += eye.y < back;
        Vector3 onScreen = Camera::main()->WorldToScreenPoint(headAt, w, h);
        bool shown =
            onScreen.z > 0.0f && onScreen.x >= 0.0f && onScreen.x <= w && onScreen.y >= 0.0f && onScreen.y <= h;
        headShown += shown;
        Vector3 mouseOnScreen = Camera::main()->WorldToScreenPoint(CameraSight::BodyCentre(Player()), w, h);
        auto middle = [&](const Vector3& p) { return p.z > 0.0f && p.y >= 0.25f * h && p.y <= 0.9f * h; };
        bothInTheMiddle += middle(onScreen) && middle(mouseOnScreen);
        for (auto* part : enemy->gameObject().GetComponentsInChildren<MeshRenderer>())
            EXPECT_GE(part->material.color.a, 0.999f) << part->gameObject().name << " faded";
        EXPECT_LE(rig.placedPitch(), 50.0f + 1e-3f);
        if (rig.indoors()) {
            EXPECT_LE(eye.y, 4.0f);
        }
        // The enemy can run at the camera faster than it gets away: such frames are counted, and few.
        tooNear += !NearAnEnemy(eye).empty() || !InsideDrawn(eye, 0.15f).empty();
    }
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    EXPECT_GT(fight, 60 * 10) << "the fight lasted";
    EXPECT_GT(strikes, 0) << "the enemy struck";
    EXPECT_GE(headShown * 100, fight * 95) << headShown << " of " << fight;
    EXPECT_GE(bothInTheMiddle * 100, fight * 90) << bothInTheMiddle << " of " << fight;
    EXPECT_LE(tooNear * 100, fight * 2) << tooNear << " of " << fight << " frames within 1.2 of the enemy or in it";
    EXPECT_LE(below * 100, fight) << below << " of " << fight << " frames from below the enemy's back";
    printf("fight on level %d: %d frames, head shown %d, both in the middle band %d, too near %d, below its back %d, "
           "strikes %d\n",
           GetParam(), fight, headShown, bothInTheMiddle, tooNear, below, strikes);
}

INSTANTIATE_TEST_SUITE_P(ScorpionAndCat, CameraFight, ::testing::Values(4, 9));

// Pressed against the cat's front legs in the hallway (6 m wide, so the camera cannot always stand behind the
// mouse): the rig finds a side and a height from which the legs and the body leave the mouse in sight, in all but
// 2 % of the fight's frames, by the same five-point measure as the `sight` record.
TEST_F(CameraRig, PressedAgainstTheCatsLegsTheMouseStaysInSight) {
    struct Spot {
        float x, z;   // the mouse, facing the cat
        float cx, cz; // the cat
    };
    const Spot spots[] = {{-1.6f, 11.4f, -0.5f, 11.4f}, {0.6f, 13.0f, 0.2f, 11.9f}, {-1.3f, 10.5f, -0.1f, 11.5f}};
    EnemyController* cat = PlayToTheFight(9);
    ASSERT_NE(cat, nullptr);
    for (const Spot& spot : spots) {
        SCOPED_TRACE(::testing::Message() << "mouse at " << spot.x << "," << spot.z);
        cat->transform().SetPosition(Vector3(spot.cx, 0.0f, spot.cz));
        Player().transform().SetPosition(Vector3(spot.x, 0.35f, spot.z));
        Rig().Snap();
        int fight = 0, hidden = 0;
        for (int frame = 0; frame < 60 * 6; ++frame) {
            Mouse().Health = 100;
            Vector3 at = Player().transform().position(), to = cat->transform().position() - at;
            to.y = 0.0f;
            to = Vec3::Normalized(to);
            float yaw = SteerYaw() * Mathf::Deg2Rad;
            Vector3 forward(std::sin(yaw), 0.0f, std::cos(yaw)), right(std::cos(yaw), 0.0f, -std::sin(yaw));
            VariableJoystick::SetHeldAll(Vector2(glm::dot(to, right), glm::dot(to, forward)));
            Frames(1);
            if (Rig().framedEnemy() != &cat->gameObject()) continue;
            ++fight;
            hidden += Rig().mouseHidden();
        }
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        EXPECT_GT(fight, 60 * 4) << "the fight lasted";
        EXPECT_LE(hidden * 100, fight * 2) << hidden << " of " << fight << " frames hidden";
        printf("pressed against the cat at %.1f,%.1f: %d of %d fight frames hidden\n", spot.x, spot.z, hidden, fight);
    }
}
// A fight come to rest (the mouse standing by the cat, which stands where it is) keeps the views it weighed; a
// thing then moved across the camera's view of the fight still counts: the camera does not stay pressed in before
// it but takes another view.
TEST_F(CameraRig, AFightAtRestStillSeesWhatMovesIntoIt) {
    EnemyController* cat = PlayToTheFight(9);
    ASSERT_NE(cat, nullptr);
    cat->walkSpeed = cat->runSpeed = 0.0f; // it chases and strikes where it stands
    cat->transform().SetPosition(Vector3(0.0f, 0.0f, 14.0f));
    Player().transform().SetPosition(Vector3(0.0f, 0.35f, 10.5f));
    Rig().Snap();
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    Mouse().Health = 100;
    Frames(60 * 3);
    ASSERT_EQ(Rig().framedEnemy(), &cat->gameObject());
    const Vector3 pivot = Rig().transform().position(), eye = Eye(), body = CameraSight::BodyCentre(Player());
    const float yaw = Rig().yaw;
    Frames(30);
    ASSERT_EQ(Eye(), eye) << "at rest";
    // A slab standing across the way from the pivot to the eye, clear of the eye itself and of the mouse.
    Vector3 back = Vec3::Normalized(eye - pivot);
    float across = Vec3::Distance(eye, pivot) * 0.5f;
    ASSERT_GT(across, 1.2f);
    GameObject& slab = HouseShape(*Find("House"), "Slab", PrimitiveMesh::Box, pivot + back * across, Vector3(2.0f),
                                  Vector4(0.5f, 0.5f, 0.5f, 1.0f));
    slab.transform().SetRotation(QuaternionEuler(0.0f, yaw, 0.0f));
    slab.transform().localScale = Vector3(1.2f, 1.0f, 0.1f);
    EXPECT_EQ(InsideDrawn(eye, 0.3f), "");
    EXPECT_EQ(InsideDrawn(body, 0.1f), "");
    Frames(60 * 2);
    Mouse().Health = 100;
    EXPECT_EQ(Rig().framedEnemy(), &cat->gameObject());
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(Rig().yaw, yaw)), 10.0f) << "another view of the fight";
    EXPECT_FALSE(Rig().mouseHidden());
}
} // namespace
