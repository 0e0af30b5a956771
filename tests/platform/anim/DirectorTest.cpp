/*
 * Checks a PlayableDirector that moves a camera along timed keys. Its object starts inactive;
 * activating it starts playback from zero, frames advance the time and the camera, and
 * deactivating it stops both. Evaluate is also called directly, to test times outside the keys
 * without playing.
 */
#include "AnimTestSupport.h"

#include "platform/anim/PlayableDirector.h"

class DirectorTest : public AnimTest {
protected:
    // The base set-up resets the engine, so it runs before any object is created. The cut object
    // is switched off before the director is added, which leaves the start of playback to each
    // test.
    void SetUp() override {
        AnimTest::SetUp();
        cam = &GameObject::Create("Main Camera");
        cut = &GameObject::Create("StartCutCam");
        cut->SetActive(false);
        director = &cut->AddComponent<PlayableDirector>();
        director->duration = 2.0;
        director->keyframes = {{0.0f, {0, 1, -10}, {0, 0, 0}}, {2.0f, {10, 1, -10}, {0, 90, 0}}};
        director->cameraTarget = Ref<GameObject>(*cam);
    }
    // Plain pointers to objects the engine owns; the fixture does not delete them.
    GameObject* cam = nullptr;
    GameObject* cut = nullptr;
    PlayableDirector* director = nullptr;
};

TEST_F(DirectorTest, PlaysFromZeroWhenActivatedAndDrivesTheCamera) {
    EXPECT_FALSE(director->isPlaying());
    EXPECT_DOUBLE_EQ(director->duration, 2.0);
    cut->SetActive(true);
    EXPECT_TRUE(director->isPlaying());
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
    EXPECT_NEAR(cam->transform().position().x, 0.0f, 1e-4f);

    // Halfway through the 2 s, x is halfway from 0 to 10 and the yaw halfway from 0 to 90.
    Frames(60); // 1 s
    EXPECT_NEAR(director->time(), 1.0, 1e-4);
    EXPECT_NEAR(cam->transform().position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 45.0f, 1e-2f);

    // One frame more than the remaining second, so rounding in the summed steps cannot leave the
    // time just short. The time still reads exactly 2.0, as it stops at the duration.
    Frames(61);
    EXPECT_FALSE(director->isPlaying());
    EXPECT_DOUBLE_EQ(director->time(), 2.0);
    EXPECT_NEAR(cam->transform().position().x, 10.0f, 1e-3f) << "held at the last key";

    // Deactivating and activating again starts over.
    cut->SetActive(false);
    // Activation applies the first key itself: x goes from 10 back to 0 with no frame run.
    cut->SetActive(true);
    EXPECT_TRUE(director->isPlaying());
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
    EXPECT_NEAR(cam->transform().position().x, 0.0f, 1e-4f);

    std::vector<std::string> seen;
    for (auto& r : records) seen.push_back(r["value"].get<std::string>());
    // Switching off after the natural end adds no record of its own.
    EXPECT_EQ(seen, (std::vector<std::string>{"play", "end", "play"}));
}

TEST_F(DirectorTest, DeactivatingStopsItPartWay) {
    cut->SetActive(true);
    Frames(30);
    cut->SetActive(false);
    EXPECT_FALSE(director->isPlaying());
    float x = cam->transform().position().x;
    Frames(30);
    EXPECT_EQ(cam->transform().position().x, x) << "a stopped director leaves the camera alone";
}

TEST_F(DirectorTest, EvaluateHoldsOutsideTheKeysAndHandlesNone) {
    Vector3 p;
    Quaternion q;
    ASSERT_TRUE(director->Evaluate(-1.0, p, q));
    EXPECT_EQ(p, Vector3(0, 1, -10));
    ASSERT_TRUE(director->Evaluate(5.0, p, q));
    EXPECT_EQ(p, Vector3(10, 1, -10));
    director->keyframes.clear();
    // With no keys there is no pose to give, and the return value says so.
    EXPECT_FALSE(director->Evaluate(1.0, p, q));
    // Without keys it still plays its duration (a cut-scene that only takes time).
    cut->SetActive(true);
    // 130 frames are about 2.17 s, just over the duration.
    Frames(130);
    EXPECT_FALSE(director->isPlaying());
}
