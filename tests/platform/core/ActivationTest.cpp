// Activation changes made from inside OnEnable/OnDisable: every component's callbacks stay paired and end in
// the state its object is left in.
#include "CoreTestSupport.h"

#include <functional>
#include <utility>

namespace {

// Fails the test on an OnEnable while already enabled or an OnDisable while not.
class Pairing : public Component {
    HM_COMPONENT(Pairing)
    bool live = false;
    int enables = 0;
    int disables = 0;
    std::function<void(Pairing&)> onEnable;
    std::function<void(Pairing&)> onDisable;
    // The flag flips before the hook runs, because a hook may change the object's active state and
    // re-enter this component. An OnDisable raised from inside onEnable then finds live already
    // true and counts as paired.
    void OnEnable() override {
        EXPECT_FALSE(live) << "OnEnable twice on '" << name() << "'";
        live = true;
        ++enables;
        if (onEnable) onEnable(*this);
    }
    void OnDisable() override {
        EXPECT_TRUE(live) << "OnDisable without OnEnable on '" << name() << "'";
        live = false;
        ++disables;
        // Runs last for the same reason: a nested OnEnable must find live already false.
        if (onDisable) onDisable(*this);
    }
};

class Ticker : public Component {
    HM_COMPONENT(Ticker)
    int ticks = 0;
    Routine Run() {
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
};

// A duplicate that removes itself at creation, as the single-instance managers do.
class Duplicate : public Pairing {
    HM_COMPONENT(Duplicate)
    void Awake() override { Destroy(gameObject()); }
};

// Compares each component's own record of its callbacks with what the engine reports, so it serves
// trees that end active as well as ones that end inactive.
void ExpectSettled(GameObject& go) {
    for (auto* p : go.GetComponentsInChildren<Pairing>(true))
        EXPECT_EQ(p->live, p->isActiveAndEnabled()) << "on '" << p->name() << "'";
}

} // namespace

TEST_F(EngineTest, ReactivatingInsideOwnOnDisableLeavesEveryComponentEnabled) {
    auto& go = GameObject::Create("panel");
    auto& first = go.AddComponent<Pairing>();
    auto& second = go.AddComponent<Pairing>();
    // The hook runs while the outer SetActive(false) is still going through the components, before
    // it has reached the second one.
    first.onDisable = [](Pairing& p) { p.gameObject().SetActive(true); };
    Frames(1);
    go.SetActive(false);
    EXPECT_TRUE(go.activeInHierarchy());
    ExpectSettled(go);
    EXPECT_EQ(first.disables, 1);
    EXPECT_EQ(second.enables, 1); // never disabled, so never enabled again
}

TEST_F(EngineTest, DeactivatingInsideOwnOnEnableLeavesEveryComponentDisabled) {
    auto& go = GameObject::Create("panel");
    auto& first = go.AddComponent<Pairing>();
    auto& second = go.AddComponent<Pairing>();
    Frames(1);
    go.SetActive(false);
    // Set only after the first enabling and a deactivation, so that it acts on the SetActive(true)
    // below and not while the object is being built.
    first.onEnable = [](Pairing& p) { p.gameObject().SetActive(false); };
    go.SetActive(true);
    EXPECT_FALSE(go.activeInHierarchy());
    ExpectSettled(go);
    // One enable from creation and one disable from the plain SetActive(false). The later
    // activation is undone by the first component before it reaches this one, so neither count
    // moves again.
    EXPECT_EQ(second.enables, 1);
    EXPECT_EQ(second.disables, 1);
}

TEST_F(EngineTest, ParentReactivatedFromChildOnDisableKeepsTheChildEnabled) {
    auto& parent = GameObject::Create("parent");
    parent.AddComponent<Pairing>();
    auto& child = GameObject::Create("child", &parent);
    auto& a = child.AddComponent<Pairing>();
    child.AddComponent<Pairing>();
    GameObject::Create("grandchild", &child).AddComponent<Pairing>();
    // Captures by value: the callback runs again when the test's objects are torn down.
    a.onDisable = [target = Ref<GameObject>(parent), once = true](Pairing&) mutable {
        // exchange returns the old value and stores false, so the first call reactivates the
        // parent and later calls do nothing.
        if (std::exchange(once, false)) target->SetActive(true);
    };
    Frames(1);
    // The hook fires two levels into this call's work: it turns the parent back on while the
    // child's second component and the grandchild are still waiting for their turn.
    parent.SetActive(false);
    EXPECT_TRUE(parent.activeInHierarchy());
    EXPECT_TRUE(child.activeInHierarchy());
    ExpectSettled(parent);
}

TEST_F(EngineTest, ChildHidingItselfDuringParentDeactivationStaysHidden) {
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("fruit", &parent);
    auto& p = child.AddComponent<Pairing>();
    // Clears the child's own active flag while the child is already going inactive because of its
    // parent. The parent's return must then not bring it back.
    p.onDisable = [](Pairing& self) { self.gameObject().SetActive(false); };
    Frames(1);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_FALSE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    ExpectSettled(parent);
    // The nested SetActive(false) must not raise a second OnDisable, and the parent's reactivation
    // must not raise a second OnEnable.
    EXPECT_EQ(p.enables, 1);
    EXPECT_EQ(p.disables, 1);
}

TEST_F(EngineTest, RoutinesKeepRunningWhenTheObjectIsReactivatedInItsOwnOnDisable) {
    auto& go = GameObject::Create("x");
    auto& t = go.AddComponent<Ticker>();
    go.AddComponent<Pairing>().onDisable = [](Pairing& p) { p.gameObject().SetActive(true); };
    Frames(1);
    // Started after the first frame, so only the three frames below can add ticks.
    t.StartCoroutine(t.Run());
    go.SetActive(false); // refused in effect: the object ends active
    Frames(3);
    EXPECT_EQ(t.ticks, 3);
}

TEST_F(EngineTest, ComponentDestroyedInItsAwakeGetsNoUnpairedOnDisable) {
    auto& d = GameObject::Create("dup").AddComponent<Duplicate>();
    // The reference is taken before the frame that completes the destruction, and reads false
    // afterwards. The pairing check itself sits in the inherited OnDisable, which fails the test
    // if no OnEnable came first.
    Ref<Duplicate> ref(d);
    Frames(1);
    EXPECT_FALSE(ref);
}
