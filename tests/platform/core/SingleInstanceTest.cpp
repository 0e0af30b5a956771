/*
 * Checks two ways for a component to register itself in a static reference from Awake. With
 * KeepSingleInstance the first object survives scene changes and a later copy's object is
 * destroyed; ClaimInstance only reports First, Copy or Again and leaves both objects alone. The
 * references are static and shared by the tests, so the fixture empties them before each one.
 */
#include "platform/core/SingleInstance.h"

#include "CoreTestSupport.h"

namespace {
class Keeper : public Component {
    HM_COMPONENT(Keeper)
public:
    static inline Ref<Keeper> instance;
    bool kept = false;
    void Awake() override { kept = KeepSingleInstance(instance, *this); }
};

class SceneLocal : public Component {
    HM_COMPONENT(SceneLocal)
public:
    static inline Ref<SceneLocal> instance;
    // Starts as a value that neither the first object nor a copy should get, so the First and Copy
    // checks also fail if Awake never ran.
    InstanceClaim claim = InstanceClaim::Again;
    void Awake() override { claim = ClaimInstance(instance, *this); }
};

class SingleInstanceTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so that the references are emptied after whatever it does to
        // the engine.
        EngineTest::SetUp();
        Keeper::instance.reset();
        SceneLocal::instance.reset();
    }
};
} // namespace

TEST_F(SingleInstanceTest, TheFirstKeeperSurvivesAndACopyDestroysItsOwnObject) {
    auto& first = GameObject::Create("first").AddComponent<Keeper>();
    auto& copy = GameObject::Create("copy").AddComponent<Keeper>();
    // No frame has been stepped yet: Awake runs inside AddComponent, so both results are already
    // known here.
    EXPECT_TRUE(first.kept);
    EXPECT_FALSE(copy.kept);
    EXPECT_EQ(Keeper::instance.get(), &first);
    EXPECT_TRUE(first.gameObject().survivesSceneChanges());
    EXPECT_FALSE(copy.gameObject().survivesSceneChanges()) << "a copy is not moved before it goes";
    EXPECT_TRUE(copy.gameObject().isDestroyed());
    EXPECT_FALSE(first.gameObject().isDestroyed());
    Frames(1);
    EXPECT_EQ(Keeper::instance.get(), &first);
}

TEST_F(SingleInstanceTest, AKeeperWokenAgainStaysTheInstance) {
    auto& first = GameObject::Create("first").AddComponent<Keeper>();
    // Repeats the call for the component that already holds the reference. It must count as the
    // keeper, not as a copy of itself.
    EXPECT_TRUE(KeepSingleInstance(Keeper::instance, first));
    EXPECT_FALSE(first.gameObject().isDestroyed());
    EXPECT_EQ(Keeper::instance.get(), &first);
}

TEST_F(SingleInstanceTest, AClaimLeavesACopyAliveAndTheFirstInPlace) {
    auto& first = GameObject::Create("first").AddComponent<SceneLocal>();
    auto& copy = GameObject::Create("copy").AddComponent<SceneLocal>();
    EXPECT_EQ(first.claim, InstanceClaim::First);
    EXPECT_EQ(copy.claim, InstanceClaim::Copy);
    EXPECT_EQ(ClaimInstance(SceneLocal::instance, first), InstanceClaim::Again);
    EXPECT_EQ(SceneLocal::instance.get(), &first);
    EXPECT_FALSE(copy.gameObject().isDestroyed());
    EXPECT_FALSE(first.gameObject().survivesSceneChanges());
    // Once the first is gone, the next to wake takes its place.
    Destroy(first.gameObject());
    // Lets the destroy take effect before the next object wakes and claims the place.
    Frames(1);
    auto& next = GameObject::Create("next").AddComponent<SceneLocal>();
    EXPECT_EQ(next.claim, InstanceClaim::First);
}
