// The target marker: projected through the main camera, held inside the screen with its label, labelled
// with the whole distance, hidden within 1 unit or behind the camera, and following the component's state.
#include "level/ItemsTestSupport.h"

#include "actors/WayPoint.h"
#include "level/HudRects.h"
#include "platform/core/Camera.h"
#include "platform/core/Screen.h"

using itemtest::ItemsWorld;

namespace {
// Sets a camera at z -10 looking down the z axis and a target at the same x and y, so the marker
// starts at the centre of the screen. The mouse is handed to the gameplay handler, and the
// expected texts count from it at about z 0, not from the camera.
class Markers : public ItemsWorld {
protected:
    void SetUp() override {
        ItemsWorld::SetUp();
        Screen::SetSize(1920, 1080);
        GameObject& camObj = GameObject::Create("Main Camera");
        camObj.transform().localPosition = Vector3(0.0f, 0.5f, -10.0f);
        cam = &camObj.AddComponent<Camera>();
        GameObject& templates = UiBuild::Rect(*GameObject::Find("WayPointCanvas"), "Templates", UiRect::Fill());
        prefab = &UiBuild::Image(templates, "Marker", UiRect::Centered({0, 0}, {100, 80}));
        UiBuild::Text(*prefab, "MarkerText", "", UiRect::Centered({0, -60}, {120, 40}));
        // The template itself is off, so a marker that reads active was switched on by the
        // component.
        prefab->SetActive(false);
        target = &GameObject::Create("Target");
        target->transform().localPosition = Vector3(0.0f, 0.5f, 12.3f);
        marker = &target->AddComponent<WayPoint>();
        marker->WayPointPrefab = Ref<GameObject>(prefab);
        gp->Player = Ref<GameObject>(player);
    }
    // Only valid once the component has run enabled; before that WayPointf is empty, as the
    // late-enabling test shows.
    GameObject& Shown() const { return marker->WayPointf->gameObject(); }
    Vector3 At() const { return marker->WayPointf->screenPosition(); }

    Camera* cam = nullptr;
    GameObject* prefab = nullptr;
    GameObject* target = nullptr;
    WayPoint* marker = nullptr;
};
} // namespace

TEST(MarkerText, WholeUnitsFollowedByM) {
    struct Case {
        float units;
        const char* text;
    };
    // The number is rounded to the nearest unit, not cut off: 12.7 gives 13 while 99.49 stays at
    // 99.
    for (Case c : {Case{12.3f, "12m"}, Case{0.2f, "0m"}, Case{12.7f, "13m"}, Case{0.0f, "0m"}, Case{99.49f, "99m"}})
        EXPECT_EQ(WayPoint::DistanceText(c.units), c.text) << c.units;
}

TEST_F(Markers, TheMarkerIsMadeOnceUnderTheWayPointContainerAndReadsTheDistance) {
    Frames(2);
    ASSERT_TRUE(marker->WayPointf);
    EXPECT_EQ(Shown().parent(), GameObject::Find("WayPoint"));
    EXPECT_TRUE(Shown().activeSelf());
    ASSERT_TRUE(marker->Distance);
    EXPECT_EQ(marker->Distance->text, "12m");
    // In front of the camera, on its axis: the centre of the screen.
    EXPECT_NEAR(At().x, 960.0f, 1.0f);
    EXPECT_NEAR(At().y, 540.0f, 1.0f);
    // Switching off and on goes through enabling a second time; a marker made anew there would
    // raise the child count to 2.
    marker->SetEnabled(false);
    marker->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(GameObject::Find("WayPoint")->childCount(), 1) << "created only once";
}

TEST_F(Markers, BehindTheCameraItHidesAndTurningTowardItShowsItAgain) {
    target->transform().SetPosition(Vector3(0.0f, 0.5f, -20.0f));
    Frames(2);
    EXPECT_FALSE(Shown().activeSelf());
    // The target at z -20 lies behind the camera at z -10; after a half turn it is 10 units in
    // front.
    cam->transform().SetEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    Frames(1);
    EXPECT_TRUE(Shown().activeSelf());
}

TEST_F(Markers, WithinOneUnitOfTheMouseItHides) {
    target->transform().SetPosition(Vector3(0.0f, 0.5f, 0.8f));
    Frames(2);
    EXPECT_FALSE(Shown().activeSelf());
    // The text is still written while the marker is hidden: 0.8 rounds up to 1.
    EXPECT_EQ(marker->Distance->text, "1m");
    target->transform().SetPosition(Vector3(0.0f, 0.5f, 3.0f));
    Frames(1);
    EXPECT_TRUE(Shown().activeSelf());
}

// The image (100 x 80) with its label under it (120 x 40, 60 below the image's centre) stays whole on screen, as
// near the edge the target is beyond as the screen allows.
TEST_F(Markers, AFarTargetIsHeldInsideTheScreenWithItsLabel) {
    struct Case {
        const char* where;
        Vector3 target;
        Rect edge; // the band along the screen's edge where the marker with its label must lie
    };
    const Case cases[] = {
        {"left", {-500.0f, 0.5f, 5.0f}, {0.0f, 0.0f, 130.0f, 1080.0f}},
        {"top", {0.0f, 400.0f, 5.0f}, {0.0f, 1080.0f - 130.0f, 1920.0f, 130.0f}},
        {"bottom right", {500.0f, -400.0f, 5.0f}, {1920.0f - 130.0f, 0.0f, 130.0f, 130.0f}},
    };
    const Rect screen{0.0f, 0.0f, 1920.0f, 1080.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        target->transform().SetPosition(c.target);
        Frames(2);
        Rect shown;
        ASSERT_TRUE(HudRects::Footprint(Shown(), shown));
        EXPECT_TRUE(screen.Holds(shown)) << shown.x << ", " << shown.y;
        EXPECT_TRUE(c.edge.Holds(shown)) << shown.x << ", " << shown.y;
    }
    // Where the label has room the image alone decides: half its size from the edge.
    target->transform().SetPosition(Vector3(0.0f, 400.0f, 5.0f));
    Frames(1);
    EXPECT_NEAR(At().y, 1080.0f - 40.0f, 1.0f);
}

TEST_F(Markers, DisablingTheComponentHidesAtOnceAndAHiddenMouseFreezesTheMarker) {
    Frames(2);
    ASSERT_TRUE(Shown().activeSelf());
    marker->SetEnabled(false);
    // No frame runs in between, so the hiding has to happen inside SetEnabled itself.
    EXPECT_FALSE(Shown().activeSelf());
    marker->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(Shown().activeSelf());
    Vector3 before = At();
    player->SetActive(false);
    // Were the marker still updated, this move would push it to x 50 and change the distance; the
    // old position and "12m" show that it is not.
    target->transform().SetPosition(Vector3(-500.0f, 0.5f, 5.0f));
    Frames(2);
    EXPECT_NEAR(At().x, before.x, 0.01f);
    EXPECT_EQ(marker->Distance->text, "12m");
}

TEST_F(Markers, AMarkerFirstEnabledLateIsCreatedThen) {
    marker->SetEnabled(false);
    Frames(3);
    EXPECT_FALSE(marker->WayPointf);
    marker->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(marker->WayPointf);
}
