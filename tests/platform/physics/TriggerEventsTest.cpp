// Trigger enter and exit events as components receive them, driven by whole engine frames.
#include "PhysicsTestSupport.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <stdexcept>

namespace {
// One list serves all probes, so a test can compare the order of events across different objects
// as a single sequence. It outlives a test, which is why SetUp clears it.
std::vector<std::string>& Log_() {
    static std::vector<std::string> l;
    return l;
}

// Writes "<label>:<Enter|Exit>:<other object>" for every event it gets.
class TriggerProbe : public Component {
    HM_COMPONENT(TriggerProbe)
    std::string label = "p";
    bool throwOnEnter = false;
    void OnTriggerEnter(Collider& other) override {
        // Recorded before the throw, so a faulting probe still shows that it was called.
        Log_().push_back(label + ":Enter:" + other.gameObject().name);
        if (throwOnEnter) throw std::runtime_error("probe fault");
    }
    void OnTriggerExit(Collider& other) override { Log_().push_back(label + ":Exit:" + other.gameObject().name); }
};

// Deactivates another object when it is entered.
class DeactivateOnEnter : public Component {
    HM_COMPONENT(DeactivateOnEnter)
    GameObject* target = nullptr;
    void OnTriggerEnter(Collider&) override {
        // Does nothing until a test sets the target. The change happens while the engine is still
        // handing out the events of this overlap, which is the situation it exists to create.
        if (target) target->SetActive(false);
    }
};

class TriggerEventsTest : public PhysicsTest {
protected:
    void SetUp() override {
        // This override hides the base version, so the engine reset has to be called by hand. The
        // list is cleared afterwards, which also drops anything recorded during the reset.
        PhysicsTest::SetUp();
        Log_().clear();
    }
    static TriggerProbe& Probe(GameObject& go, const std::string& label) {
        auto& p = go.AddComponent<TriggerProbe>();
        p.label = label;
        return p;
    }
    // Copies the list and then empties it, so a check sees just the events since the previous
    // Take. A test that leaves out a Take carries those events into its next comparison.
    static std::vector<std::string> Take() {
        auto out = Log_();
        Log_().clear();
        return out;
    }
    using Events = std::vector<std::string>;
};
} // namespace

// The zone reaches x 1. The ball spans 4.5 to 5.5 at first, so it is clear of the zone, and 0 to 1
// after the move, so it is inside.
TEST_F(TriggerEventsTest, EnterAndExitOncePerOverlapOnBothObjects) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& ball = Sphere("Ball", {5, 0, 0}, 0.5f);
    Probe(zone, "zone");
    Probe(ball, "ball");
    Frames(2);
    EXPECT_TRUE(Take().empty());

    // The ball has no rigid body and is moved by writing its transform; the next frame has to find
    // the overlap from the new place.
    ball.transform().localPosition = {0.5f, 0, 0};
    Frames(1);
    EXPECT_EQ(Take(), (Events{"zone:Enter:Ball", "ball:Enter:Zone"}));
    Frames(10); // staying inside raises nothing more
    EXPECT_TRUE(Take().empty());

    ball.transform().localPosition = {5, 0, 0};
    Frames(1);
    EXPECT_EQ(Take(), (Events{"zone:Exit:Ball", "ball:Exit:Zone"}));
    Frames(3);
    EXPECT_TRUE(Take().empty());
}

// The boxes overlap from the start but stay silent while both are solid. Turning them into
// triggers in place counts as a new overlap, although neither has moved.
TEST_F(TriggerEventsTest, TwoSolidsRaiseNothingTwoTriggersDo) {
    GameObject& a = Box("A", {0, 0, 0}, {2, 2, 2});
    GameObject& b = Box("B", {0.5f, 0, 0}, {2, 2, 2});
    Probe(a, "a");
    Probe(b, "b");
    Frames(2);
    EXPECT_TRUE(Take().empty());
    b.GetComponent<BoxCollider>()->isTrigger = true;
    a.GetComponent<BoxCollider>()->isTrigger = true;
    Frames(1);
    EXPECT_EQ(Take(), (Events{"a:Enter:B", "b:Enter:A"}));
}

// Deactivation makes the engine forget the overlap instead of ending it, so neither side hears an
// exit, and reactivating in the same place raises a fresh enter on both. Both objects carry
// probes, so an exit sent to the side that stayed active would show up too.
TEST_F(TriggerEventsTest, DeactivatedWhileInsideSendsNoExitAndReactivationEntersAgain) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& ball = Sphere("Ball", {0, 0, 0}, 0.5f);
    Probe(zone, "zone");
    Probe(ball, "ball");
    Frames(1);
    EXPECT_EQ(Take(), (Events{"zone:Enter:Ball", "ball:Enter:Zone"}));

    ball.SetActive(false);
    Frames(3);
    EXPECT_TRUE(Take().empty()) << "no exit for a deactivated object";

    ball.SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Events{"zone:Enter:Ball", "ball:Enter:Zone"}));

    // The same with the trigger itself deactivated, and with its collider disabled.
    zone.SetActive(false);
    // Nothing is taken from the list here, so the comparison after reactivation also covers this
    // stretch: a stray exit would appear ahead of the two enters.
    Frames(2);
    zone.SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Events{"zone:Enter:Ball", "ball:Enter:Zone"}));
    // Disables the collider alone while its object and probe stay active, so the silence cannot be
    // put down to a probe that is unable to listen.
    zone.GetComponent<BoxCollider>()->SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(Take().empty());
    zone.GetComponent<BoxCollider>()->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Events{"zone:Enter:Ball", "ball:Enter:Zone"}));
}

// The surviving zone holds the probe, so an exit sent to it would be seen. The body count of 1
// shows that the ball's body went with it and the zone's remained.
TEST_F(TriggerEventsTest, DestroyedWhileInsideSendsNoExit) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& ball = Sphere("Ball", {0, 0, 0}, 0.5f);
    Probe(zone, "zone");
    Frames(1);
    EXPECT_EQ(Take(), (Events{"zone:Enter:Ball"}));
    Destroy(ball);
    Frames(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Physics::bodyCount(), 1);
}

// Probes on one object are called in the order they were added. The first throws and the second is
// disabled, so the third being heard shows that neither ends the round, and the ball's own probe
// shows that the other object is still served.
TEST_F(TriggerEventsTest, OnlyEnabledComponentsHearAndAThrowingOneDoesNotStopTheRest) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& ball = Sphere("Ball", {5, 0, 0}, 0.5f);
    Probe(zone, "first").throwOnEnter = true;
    Probe(zone, "off").SetEnabled(false);
    Probe(zone, "second");
    Probe(ball, "ball");
    Frames(1);
    // Capturing starts after the first frame, so the single line expected below belongs to the
    // frame in which the ball enters.
    LogCapture logs;
    ball.transform().localPosition = {0, 0, 0};
    Frames(1);
    EXPECT_EQ(Take(), (Events{"first:Enter:Ball", "second:Enter:Ball", "ball:Enter:Zone"}));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].level, LogLevel::Error);
    // The error has to name both the callback and the object, which is what makes a fault in one
    // component traceable.
    EXPECT_NE(logs.lines()[0].text.find("OnTriggerEnter"), std::string::npos);
    EXPECT_NE(logs.lines()[0].text.find("Zone"), std::string::npos);
}

// Probes are added in a different order from the colliders, right before left, so the expected
// sequence can come only from the order in which the colliders were created.
TEST_F(TriggerEventsTest, OrderFollowsCreationAndExitsComeBeforeEnters) {
    GameObject& left = Box("Left", {-3, 0, 0}, {2, 2, 2}, true);
    GameObject& right = Box("Right", {3, 0, 0}, {2, 2, 2}, true);
    GameObject& ball = Sphere("Ball", {-3, 0, 0}, 0.5f);
    Probe(right, "right");
    Probe(left, "left");
    Probe(ball, "ball");
    Frames(1);
    EXPECT_EQ(Take(), (Events{"left:Enter:Ball", "ball:Enter:Left"}));
    ball.transform().localPosition = {3, 0, 0};
    Frames(1);
    EXPECT_EQ(Take(), (Events{"left:Exit:Ball", "ball:Exit:Left", "right:Enter:Ball", "ball:Enter:Right"}));
    // Two new overlaps in one frame come in the order of the colliders' creation.
    right.transform().localPosition = {0.5f, 0, 0};
    left.transform().localPosition = {-0.5f, 0, 0};
    ball.transform().localPosition = {0, 0, 0};
    // The ball was already inside Right and still is, so that pair raises nothing. The new pairs
    // are Left with Right and Left with Ball, and the pair whose second collider is older comes
    // first.
    Frames(1);
    EXPECT_EQ(Take(), (Events{"left:Enter:Right", "right:Enter:Left", "left:Enter:Ball", "ball:Enter:Left"}));
}

// The zone is older, so its callback runs before the ball's. By the time the ball's turn comes it
// is inactive, and its pending enter must be dropped.
TEST_F(TriggerEventsTest, ACallbackThatDeactivatesTheOtherSideStopsItsEvents) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& ball = Sphere("Ball", {5, 0, 0}, 0.5f);
    zone.AddComponent<DeactivateOnEnter>().target = &ball;
    Probe(ball, "ball");
    Frames(1);
    ball.transform().localPosition = {0, 0, 0};
    Frames(1);
    EXPECT_FALSE(ball.activeSelf());
    EXPECT_TRUE(Take().empty()) << "the deactivated ball hears nothing";
    // Reactivating inside the zone is a new overlap, so the zone's callback fires again and
    // switches the ball off before it hears anything.
    ball.SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Events{})) << "it was deactivated again by the fresh enter";
    EXPECT_FALSE(ball.activeSelf());
}

// The trigger is a child of the object with the rigid body. That makes both colliders one group,
// so their overlap is ignored, and events of the child's trigger are passed to the body's object
// as well.
TEST_F(TriggerEventsTest, RigidBodyGroupsItsCollidersAndHearsForChildren) {
    GameObject& cat = Sphere("Cat", {0, 0, 0}, 0.5f);
    cat.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& hitBox = Box("HitBox", {0, 0, 0}, {1, 1, 1}, true);
    hitBox.SetParent(&cat);
    Probe(cat, "cat");
    Probe(hitBox, "hitbox");
    GameObject& mouse = Sphere("Mouse", {4, 0, 0}, 0.5f);
    Frames(2);
    EXPECT_TRUE(Take().empty()) << "the cat's own colliders do not trigger each other";
    // The mouse now spans x 0 to 1 and overlaps both the cat's solid sphere and the trigger. The
    // solid pair is silent, so the cat's single event comes from its child.
    mouse.transform().localPosition = {0.5f, 0, 0};
    Frames(1);
    // The child trigger's object and the rigid body's object both hear of the mouse.
    EXPECT_EQ(Take(), (Events{"hitbox:Enter:Mouse", "cat:Enter:Mouse"}));
}

TEST_F(TriggerEventsTest, ControllerMovesRaiseEventsLikeAnyCollider) {
    GameObject& zone = Box("Zone", {3, 1, 0}, {1, 2, 1}, true);
    Probe(zone, "zone");
    CharacterController& cc = Controller("Mouse", {0, 1, 0});
    Probe(cc.gameObject(), "mouse");
    Frames(1);
    // The zone spans x 2.5 to 3.5, so a move of 3 ends at its centre. The position changes at
    // once, while the events arrive with the next frame.
    cc.Move({3, 0, 0});
    EXPECT_NEAR(cc.transform().position().x, 3.0f, 1e-4f) << "a trigger does not block";
    Frames(1);
    EXPECT_EQ(Take(), (Events{"zone:Enter:Mouse", "mouse:Enter:Zone"}));
}
