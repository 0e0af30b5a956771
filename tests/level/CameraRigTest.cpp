// The play camera in the authored house: it keeps clear of everything drawn, keeps the mouse in sight round the
// furniture of every room, pulls in at once and eases out, tilts with vertical drags within its limits, swings
// behind a running mouse unless a look drag holds it, fades small things in the way and reports lost sight.
#include "LevelTestSupport.h"

#include "level/CameraSight.h"
#include "level/ThirdPersonCamera.h"
#include "platform/core/Camera.h"
#include "platform/core/DrawnSolids.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/Trace.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/VariableJoystick.h"
#include "scenes/GamePlayHouse.h"
#include "scenes/GamePlayScene.h"

#include <sstream>

using namespace level_test;

namespace {
class CameraRig : public LevelRigTest {
protected:
    void SetUp() override {
        LevelRigTest::SetUp();
        UseAuthoredGamePlay();
        Play(3); // indoors and out, no traps, no cat
        Seconds(7.0);
        ASSERT_TRUE(Player().activeSelf());
    }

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

    static std::string Where(const char* what, float heading) {
        std::ostringstream s;
        s << what << " facing " << heading;
        return s.str();
    }
};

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

TEST_F(CameraRig, NeverInsideAnythingAndTheMouseInSightRoundTheFurniture) {
    struct Spot {
        const char* what;
        float x, z;
    };
    const Spot spots[] = {
        {"kitchen: under the table", -11.0f, 17.5f},
        {"kitchen: by a table leg", -13.6f, 16.4f},
        {"kitchen: under a chair", -11.0f, 15.0f},
        {"kitchen: before the counter", -9.0f, 21.5f},
        {"kitchen: before the stove", -4.4f, 21.5f},
        {"kitchen: by the fridge", -15.0f, 21.3f},
        {"living room: under the coffee table", -12.5f, 6.0f},
        {"living room: before the television", -5.4f, 2.5f},
        {"living room: by the sofa", -14.9f, 6.0f},
        {"living room: before the bookshelf", -9.0f, 1.9f},
        {"living room: in a corner", -17.2f, 11.0f},
        {"hallway: by the plant", -1.1f, 20.6f},
        {"hallway: by the open front door leaf", -1.2f, 2.2f},
        {"hallway: by the shoe rack", 1.3f, 10.5f},
        {"bathroom: by the tub", 14.0f, 5.2f},
        {"bedroom: under the desk", 11.0f, 13.2f},
        {"bedroom: by the bed", 10.6f, 18.0f},
        {"yard: by a tree", -30.0f, -6.4f},
    };
    for (const Spot& s : spots) {
        for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
            SCOPED_TRACE(Where(s.what, heading));
            Stand(s.x, s.z, heading);
            Vector3 eye = Eye();
            EXPECT_EQ(InsideCollider(eye), "");
            EXPECT_EQ(InsideDrawn(eye, 0.15f), "") << "the near plane would cut into it";
            DrawnSolids solids;
            solids.Gather({&Player()});
            const GameObject* blocker = CameraSight::Blocker(solids, eye, CameraSight::BodyCentre(Player()));
            EXPECT_EQ(blocker ? blocker->name : std::string(), "") << "the mouse is out of sight";
            EXPECT_FALSE(Rig().mouseHidden());
        }
    }
}

TEST_F(CameraRig, PullsInAtOnceBeforeAWallAndEasesBackOut) {
    // Backed up to the living room's wall with the kitchen: the camera behind would be inside it.
    Stand(-14.0f, 10.9f, 180.0f);
    float close = Rig().currentDistance();
    EXPECT_LT(close, 2.0f);
    EXPECT_EQ(InsideCollider(Eye()), "");
    // Turned round toward the open room: no jump out, but all the way out within a few seconds.
    Player().transform().SetRotation(QuaternionIdentity());
    Rig().yaw = 0.0f;
    Frames(1);
    EXPECT_GT(Rig().currentDistance(), close);
    EXPECT_LT(Rig().currentDistance(), close + 0.5f) << "eases out rather than jumping";
    Seconds(3.0);
    EXPECT_NEAR(Rig().currentDistance(), Rig().distance, 0.1f);
    // Back to the wall: in within the frame.
    Rig().yaw = 180.0f;
    Player().transform().SetRotation(QuaternionEuler(0.0f, 180.0f, 0.0f));
    Frames(1);
    EXPECT_LT(Rig().currentDistance(), close + 0.05f);
    EXPECT_EQ(InsideCollider(Eye()), "");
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
    const float x = Screen::width() * 0.8f, y0 = Screen::height() * 0.5f;
    auto drag = [&](float dy) {
        Input::QueuePointer({PointerEvent::Type::Down, Vector2(x, y0), 7});
        Frames(1);
        Input::QueuePointer({PointerEvent::Type::Move, Vector2(x, y0 + dy), 7});
        Frames(1);
        Input::QueuePointer({PointerEvent::Type::Up, Vector2(x, y0 + dy), 7});
        Frames(1);
    };
    drag(-50.0f); // down a little: 5 units of "Mouse Y" look down more
    EXPECT_NEAR(Rig().pitch, start + 5.0f, 0.01f);
    float eyeHigh = Eye().y;
    drag(100.0f); // up: looks up, the camera drops
    EXPECT_NEAR(Rig().pitch, start - 5.0f, 0.01f);
    Frames(30);
    EXPECT_LT(Eye().y, eyeHigh);
    drag(2000.0f);
    EXPECT_FLOAT_EQ(Rig().pitch, Rig().minPitch);
    drag(-4000.0f);
    EXPECT_FLOAT_EQ(Rig().pitch, Rig().maxPitch);
    Frames(30);
    EXPECT_NEAR(Rig().placedPitch(), Rig().maxPitch, 0.5f) << "nothing in the way on the lawn";
    EXPECT_FALSE(Rig().mouseHidden());
}

TEST_F(CameraRig, SwingsBehindARunningMouseUnlessALookDragHoldsIt) {
    Stand(10.0f, -24.0f, 0.0f);
    VariableJoystick::SetHeldAll(Vector2(1.0f, 0.0f)); // sideways
    Seconds(1.0);
    // The mouse runs to the camera's right; the camera swings round after it (so a held sideways stick circles).
    EXPECT_GT(Mathf::DeltaAngle(0.0f, Rig().yaw), 20.0f);
    EXPECT_GT(Mathf::DeltaAngle(Rig().yaw, Player().transform().eulerAngles().y), 0.0f) << "never past the heading";

    Stand(10.0f, -24.0f, 0.0f);
    Input::QueuePointer({PointerEvent::Type::Down, Vector2(Screen::width() * 0.8f, Screen::height() * 0.5f), 3});
    VariableJoystick::SetHeldAll(Vector2(1.0f, 0.0f));
    Seconds(1.0);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Rig().yaw), 0.0f, 0.01f) << "the held look drag wins";
    Input::QueuePointer({PointerEvent::Type::Up, Vector2(Screen::width() * 0.8f, Screen::height() * 0.5f), 3});

    // Running at the camera does not spin it round.
    Stand(10.0f, -24.0f, 0.0f);
    VariableJoystick::SetHeldAll(Vector2(0.0f, -1.0f));
    Seconds(1.5);
    VariableJoystick::SetHeldAll(Vector2(0.0f));
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Rig().yaw), 0.0f, 3.0f);
}

TEST_F(CameraRig, SmallThingsInTheWayFadeAndComeBack) {
    MeshRenderer* plant = Find("Plant")->GetComponent<MeshRenderer>();
    ASSERT_NE(plant, nullptr);
    // South of the plant, facing away: the camera looks past the plant at the mouse.
    Stand(-2.2f, 20.3f, 180.0f);
    EXPECT_LT(plant->material.color.a, 0.999f);
    EXPECT_FALSE(Rig().mouseHidden());
    Stand(-2.2f, 20.3f, 0.0f);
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
} // namespace
