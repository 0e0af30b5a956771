/*
 * Builds small object trees, advances the engine with Frames(n) and compares the callbacks that
 * ran with an exact expected list. Recorder components write "label.Callback" strings to the
 * shared Events() list, so a test clears it after setup to judge only the step it is about. The
 * tests go from scene loading and activation through errors, destruction, quitting and copying to
 * components that start late. The last test uses a list of its own, Calls(), filled by components
 * that override only some of the per-frame callbacks.
 */
#include "CoreTestSupport.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <functional>
#include <utility>

namespace {

// Throws on each Update, so the number of logged errors equals the number of frames run.
class Thrower : public Component {
    HM_COMPONENT(Thrower)
    void Update() override { throw std::runtime_error("boom"); }
};

// Asks for its own object's destruction from inside Awake, the earliest callback these tests
// record.
class SelfDestroyer : public Component {
    HM_COMPONENT(SelfDestroyer)
    bool started = false;
    void Awake() override { Destroy(gameObject()); }
    void Start() override { started = true; }
};

} // namespace

TEST_F(EngineTest, SceneLoadCreatesEverythingBeforeAnyoneStarts) {
    // The labels are set after AddComponent returns, yet the list expects "one.Awake": during a
    // load the callbacks wait until this builder has finished.
    SceneManager::RegisterScene("A", [](Scene&) {
        GameObject::Create("one").AddComponent<Recorder>().label = "one";
        GameObject::Create("two").AddComponent<Recorder>().label = "two";
    });
    SceneManager::LoadFirstScene();
    // Two frames give each object only one Update, because the first frame goes to loading the
    // scene.
    Frames(2);
    std::vector<std::string> want = {"one.Awake", "one.OnEnable", "two.Awake",  "two.OnEnable",   "one.Start",
                                     "two.Start", "one.Update",   "two.Update", "one.LateUpdate", "two.LateUpdate"};
    EXPECT_EQ(Events(), want);
}

TEST_F(EngineTest, InactiveObjectWakesOnFirstActivation) {
    SceneManager::RegisterScene("A", [](Scene&) {
        auto& go = GameObject::Create("sleeper");
        go.AddComponent<Recorder>();
        // This comes after AddComponent and must still prevent Awake, which works because
        // callbacks are held back until the builder returns.
        go.SetActive(false);
    });
    SceneManager::LoadFirstScene();
    Frames(1);
    EXPECT_TRUE(Events().empty());
    GameObject* go = nullptr;
    // GameObject::Find passes over inactive objects, so the sleeper is fetched from the scene's
    // roots. The scene has a single root, so the last one seen is the right one.
    for (auto& r : SceneManager::GetActiveScene().roots()) go = r.get();
    go->SetActive(true);
    Frames(1);
    // OnDisable is expected without another frame, so it has to run inside this call.
    go->SetActive(false);
    std::vector<std::string> want = {"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate", "r.OnDisable"};
    EXPECT_EQ(Events(), want);
}

TEST_F(EngineTest, ChildActiveInHierarchyFollowsParent) {
    auto& parent = GameObject::Create("p");
    auto& child = GameObject::Create("c", &parent);
    parent.SetActive(false);
    // The child's own flag stays on while the parent is off; only the combined state changes. That
    // is why reactivating the parent is enough to bring the child back.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(GameObject::Find("c"), nullptr);
    parent.SetActive(true);
    EXPECT_EQ(GameObject::Find("c"), &child);
}

TEST_F(EngineTest, ThrowingCallbackIsLoggedAndFrameGoesOn) {
    LogCapture log;
    GameObject::Create("bad").AddComponent<Thrower>();
    auto& good = GameObject::Create("good").AddComponent<Recorder>();
    Frames(3);
    // The throwing component was created first, so its exception must not cut short the update
    // pass for those after it.
    EXPECT_EQ(good.ticks, 3);
    int errors = 0;
    for (auto& l : log.lines())
        if (l.level == LogLevel::Error && l.text.find("Thrower") != std::string::npos &&
            l.text.find("Update") != std::string::npos)
            ++errors;
    // One error for each of the three frames: a component that throws is neither disabled nor
    // silenced afterwards.
    EXPECT_EQ(errors, 3);
}

TEST_F(EngineTest, DestroyAtCreationNeverStartsAndRefsEmptyAtFrameEnd) {
    auto& go = GameObject::Create("dup");
    auto& c = go.AddComponent<SelfDestroyer>();
    Ref<SelfDestroyer> ref(c);
    Ref<GameObject> goRef(go);
    EXPECT_TRUE(ref); // still there until the end of the frame
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    // Going through an emptied Ref throws instead of reading a destroyed component.
    EXPECT_THROW((void)ref->started, MissingReferenceError);
}

TEST_F(EngineTest, DestroyRunsDisableAndDestroyOnceAndEmptiesChildRefs) {
    auto& parent = GameObject::Create("p");
    auto& child = GameObject::Create("c", &parent);
    child.AddComponent<Recorder>().label = "c";
    Ref<GameObject> childRef(child);
    Frames(1);
    // Drops the creation and first-frame callbacks, leaving only those of the destruction.
    Events().clear();
    Destroy(parent);
    // The object lives until the end of the frame, so the reference may still be used here. The
    // repeated request must not give the child a second OnDisable or OnDestroy.
    Destroy(parent);
    Frames(1);
    EXPECT_FALSE(childRef);
    std::vector<std::string> want = {"c.OnDisable", "c.OnDestroy"};
    EXPECT_EQ(Events(), want);
}

TEST_F(EngineTest, QuitRunsOnApplicationQuitOnce) {
    GameObject::Create("a").AddComponent<Recorder>();
    Frames(1);
    Events().clear();
    Application::Quit();
    // The second frame shows that the quit callback is not repeated; the list also allows no
    // Update after Quit.
    Frames(2);
    std::vector<std::string> want = {"r.OnApplicationQuit"};
    EXPECT_EQ(Events(), want);
    EXPECT_TRUE(Application::isQuitting());
}

TEST_F(EngineTest, InstantiateCopiesComponentsAndChildrenAndRunsCreation) {
    auto& tmpl = GameObject::Create("Guide");
    tmpl.AddComponent<Recorder>().label = "guide";
    GameObject::Create("Eye", &tmpl).AddComponent<Recorder>().label = "eye";
    // Switched off before copying, so that the copy's callbacks wait for the SetActive below and
    // can be checked apart from the copying.
    tmpl.SetActive(false);
    Frames(1);
    Events().clear();
    GameObject& copy = Instantiate(tmpl);
    EXPECT_TRUE(Events().empty()); // the template was inactive, so is the copy
    copy.SetActive(true);
    ASSERT_EQ(copy.childCount(), 1);
    EXPECT_EQ(copy.GetChild(0).name, "Eye");
    EXPECT_EQ(copy.GetComponent<Recorder>()->label, "guide");
    // The copy must own its component; sharing the template's would tie the two objects' state
    // together.
    EXPECT_NE(copy.GetComponent<Recorder>(), tmpl.GetComponent<Recorder>());
    // Each object gets its Awake and OnEnable together, the parent's pair before the child's.
    std::vector<std::string> want = {"guide.Awake", "guide.OnEnable", "eye.Awake", "eye.OnEnable"};
    EXPECT_EQ(Events(), want);
}

TEST_F(EngineTest, GetComponentByTypeName) {
    auto& go = GameObject::Create("h");
    go.AddComponent<Recorder>();
    EXPECT_NE(go.GetComponent("Recorder"), nullptr);
    EXPECT_EQ(go.GetComponent("Level3Handler"), nullptr);
}

namespace {
// One way a component waits unstarted for many frames, and the step that finally makes it active.
struct LateStartCase {
    const char* name;
    // Runs straight after AddComponent and before any frame, so the component cannot have started
    // yet.
    std::function<void(GameObject& parent, GameObject& go, Recorder& r)> hold;
    std::function<void(GameObject& parent, GameObject& go, Recorder& r)> release;
};

// Flips `go` from inside another component's Update, so the change lands mid-frame.
class Flipper : public Component {
    HM_COMPONENT(Flipper)
    std::function<void()> flip;
    void Update() override {
        // The function is taken out of the field before it is called, so it runs once and later
        // frames find nothing to do.
        if (flip) std::exchange(flip, nullptr)();
    }
};
} // namespace

TEST_F(EngineTest, ComponentActivatedAfterManyIdleFramesGetsItsStartBeforeItsFirstUpdate) {
    // The cases cover the component's own switch, the object's and the parent's. The last closes
    // two of them, and its release opens the object first, so only the second call makes the
    // component active.
    const LateStartCase cases[] = {
        {"disabled then enabled", [](GameObject&, GameObject&, Recorder& r) { r.SetEnabled(false); },
         [](GameObject&, GameObject&, Recorder& r) { r.SetEnabled(true); }},
        {"object inactive then active", [](GameObject&, GameObject& go, Recorder&) { go.SetActive(false); },
         [](GameObject&, GameObject& go, Recorder&) { go.SetActive(true); }},
        {"parent inactive then active", [](GameObject& p, GameObject&, Recorder&) { p.SetActive(false); },
         [](GameObject& p, GameObject&, Recorder&) { p.SetActive(true); }},
        {"disabled in an inactive object, then both",
         [](GameObject&, GameObject& go, Recorder& r) {
             r.SetEnabled(false);
             go.SetActive(false);
         },
         [](GameObject&, GameObject& go, Recorder& r) {
             go.SetActive(true);
             r.SetEnabled(true);
         }},
    };
    for (const LateStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's setup runs once for the whole test, so each case resets the engine itself
        // to begin without the previous case's objects.
        hm_test::ResetEngineState();
        Events().clear();
        auto& parent = GameObject::Create("parent");
        auto& go = GameObject::Create("late", &parent);
        auto& r = go.AddComponent<Recorder>();
        c.hold(parent, go, r);
        Frames(3);
        // Others come, start and go while it waits.
        for (int i = 0; i < 3; ++i) {
            auto& other = GameObject::Create("other");
            other.AddComponent<Recorder>().label = "o";
            Frames(2);
            Destroy(other);
            Frames(2);
        }
        Events().clear();
        // Released from inside a frame: it starts at the next frame's start step, then updates.
        GameObject::Create("flipper").AddComponent<Flipper>().flip = [&] { c.release(parent, go, r); };
        Frames(1);
        // The release came after this frame's start step, so the component must not be updated in
        // the same frame without its Start.
        EXPECT_EQ(r.ticks, 0);
        Frames(1);
        EXPECT_EQ(r.ticks, 1);
        std::vector<std::string> got;
        // Awake, OnEnable and the other objects' callbacks differ from case to case; only the
        // order of Start and Update matters here.
        for (const std::string& e : Events())
            if (e == "r.Start" || e == "r.Update") got.push_back(e);
        EXPECT_EQ(got, (std::vector<std::string>{"r.Start", "r.Update"}));
    }
}

namespace {
// Log their per-frame callbacks in the order the frame runs them.
std::vector<std::string>& Calls() {
    // One list shared by the classes below, so the order between different types can be compared.
    // The test empties it itself.
    static std::vector<std::string> calls;
    return calls;
}
class UpdateOnly : public Component {
    HM_COMPONENT(UpdateOnly)
    std::string label = "u";
    void Update() override { Calls().push_back(label + ".Update"); }
};
class LateOnly : public Component {
    HM_COMPONENT(LateOnly)
    void LateUpdate() override { Calls().push_back("l.LateUpdate"); }
};
class Quiet : public Component {
    HM_COMPONENT(Quiet)
};
// A subclass with no type entry of its own shares its base's, which says the base has no Update.
class LoudQuiet : public Quiet {
public:
    void Update() override { Calls().push_back("q.Update"); }
    void LateUpdate() override { Calls().push_back("q.LateUpdate"); }
};
} // namespace

TEST_F(EngineTest, EveryDeclaredUpdateAndLateUpdateRunsInCreationOrderAcrossAdditionsAndDestroys) {
    // The type entry records which per-frame callbacks a class declares itself.
    EXPECT_TRUE(UpdateOnly::StaticType().hasUpdate && !UpdateOnly::StaticType().hasLateUpdate);
    EXPECT_TRUE(LateOnly::StaticType().hasLateUpdate && !LateOnly::StaticType().hasUpdate);
    EXPECT_FALSE(Quiet::StaticType().hasUpdate || Quiet::StaticType().hasLateUpdate);
    Calls().clear();
    GameObject& a = GameObject::Create("a");
    a.AddComponent<Quiet>();
    a.AddComponent<UpdateOnly>().label = "u1";
    GameObject& b = GameObject::Create("b");
    // Registered under Quiet's entry, which reports neither callback, yet "q.Update" and
    // "q.LateUpdate" are expected: the entry alone must not decide that an object is skipped.
    b.AddComponent<LoudQuiet>();
    b.AddComponent<LateOnly>();
    auto& waiting = GameObject::Create("c").AddComponent<UpdateOnly>();
    waiting.label = "u2";
    // Disabled before its first frame, so "u2" is missing from the first list but keeps its place
    // in creation order for the second.
    waiting.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"u1.Update", "q.Update", "q.LateUpdate", "l.LateUpdate"}));
    // Frames pass, one in the middle goes (the registry closes up), a waiting one comes on, a new one joins.
    Frames(5);
    // Takes the LoudQuiet and LateOnly components with it, so no "q" or "l" entry may appear in
    // the second list.
    Destroy(b);
    Frames(1);
    waiting.SetEnabled(true);
    GameObject::Create("d").AddComponent<UpdateOnly>().label = "u3";
    Calls().clear();
    Frames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"u1.Update", "u2.Update", "u3.Update"}));
}
