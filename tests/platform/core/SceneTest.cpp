/*
 * Checks what a scene change keeps, destroys and creates. A load request waits until the end of
 * the frame; then the old scene's objects are destroyed, those marked to survive stay, and the new
 * scene's function builds its own. Manager and SceneHandler each hold a static Ref to the one that
 * claimed the slot in Awake, and the tests step frames and read those Refs, the active scene's
 * name and the log to see who is left.
 */
#include "CoreTestSupport.h"

#include "platform/core/Log.h"

namespace {

// The first one to wake takes the slot and moves to the survivors. One that wakes while the slot
// is filled destroys its own object, so loads on the first shows how often that object was
// started.
class Manager : public Component {
    HM_COMPONENT(Manager)
    static inline Ref<Manager> instance;
    int loads = 0;
    void Awake() override {
        if (instance) {
            Destroy(gameObject());
            // Without this return the duplicate would go on to take the slot from the first one
            // and mark itself as a survivor.
            return;
        }
        instance = Ref<Manager>(*this);
        DontDestroyOnLoad(gameObject());
    }
    void Start() override { ++loads; }
};

// Claims the slot only when it reads empty. A new scene's handler therefore gets in only if the
// old one has already been destroyed, which makes it a probe for that order.
class SceneHandler : public Component {
    HM_COMPONENT(SceneHandler)
    static inline Ref<SceneHandler> instance;
    void Awake() override {
        if (!instance) instance = Ref<SceneHandler>(*this);
    }
};

} // namespace

class SceneTest : public EngineTest {
protected:
    // The static Refs outlive a test, so both are emptied before any scene can wake a component
    // that reads them.
    void SetUp() override {
        EngineTest::SetUp();
        Manager::instance.reset();
        SceneHandler::instance.reset();
        SceneManager::RegisterScene("First", [](Scene&) {
            GameObject::Create("Manager").AddComponent<Manager>();
            GameObject::Create("Handler").AddComponent<SceneHandler>();
        });
        SceneManager::RegisterScene("Menu",
                                    [](Scene&) { GameObject::Create("MenuHandler").AddComponent<SceneHandler>(); });
    }
};

TEST_F(SceneTest, ChangeKeepsSurvivorsAndDestroysTheRest) {
    SceneManager::LoadFirstScene();
    Frames(1);
    // A copy is needed to watch the old handler, because the new scene's handler takes over the
    // static one.
    Ref<SceneHandler> firstHandler = SceneHandler::instance;
    Ref<Manager> manager = Manager::instance;
    SceneManager::LoadScene("Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First"); // at the end of the frame
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_FALSE(firstHandler);
    EXPECT_TRUE(manager);
    EXPECT_EQ(GameObject::Find("Handler"), nullptr);
    EXPECT_NE(GameObject::Find("Manager"), nullptr);
}

TEST_F(SceneTest, EveryRootWakesWhenAnEarlierOneMovesToTheSurvivors) {
    SceneManager::RegisterScene("Roots", [](Scene&) {
        // Its Awake moves this root out of the scene while the scene is still waking its roots. A
        // walk that lost its place would skip "a".
        GameObject::Create("Manager").AddComponent<Manager>();
        GameObject::Create("A").AddComponent<Recorder>().label = "a";
        GameObject::Create("B").AddComponent<Recorder>().label = "b";
    });
    SceneManager::LoadScene("Roots");
    Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(SceneTest, ReloadingTheFirstSceneKeepsTheFirstManager) {
    SceneManager::LoadFirstScene();
    Frames(2);
    Ref<Manager> first = Manager::instance;
    SceneManager::LoadScene("First");
    // The extra frames give the second Manager time to be removed, and would show a repeated Start
    // on the first.
    Frames(3);
    EXPECT_EQ(Manager::instance.get(), first.get());
    EXPECT_EQ(first->loads, 1);
    int managers = 0;
    for (auto* m : FindObjectsOfType<Manager>()) managers += m ? 1 : 0;
    EXPECT_EQ(managers, 1);
}

TEST_F(SceneTest, OldHandlersAreGoneBeforeTheNewSceneIsCreated) {
    SceneManager::LoadFirstScene();
    Frames(1);
    SceneManager::LoadScene("First");
    Frames(1);
    // The reloaded scene's handler took the slot: the old one was destroyed first.
    ASSERT_TRUE(SceneHandler::instance);
    EXPECT_EQ(&SceneHandler::instance->gameObject(), GameObject::Find("Handler"));
}

TEST_F(SceneTest, SecondRequestInOneFrameIsIgnoredWithAWarning) {
    SceneManager::LoadFirstScene();
    Frames(1);
    // Starts after the first load, so the single line counted below can come only from the two
    // requests or the frame after them.
    LogCapture log;
    SceneManager::LoadScene("Menu");
    SceneManager::LoadScene("First");
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
}

TEST_F(SceneTest, UnknownSceneLogsAnErrorAndChangesNothing) {
    SceneManager::LoadFirstScene();
    Frames(1);
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    // The second frame shows that the error is not logged again and the request is not tried
    // again.
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
}

TEST_F(SceneTest, AsyncLoadRisesToPointNineThenCompletes) {
    SceneManager::LoadFirstScene();
    Frames(1);
    auto op = SceneManager::LoadSceneAsync("Menu");
    std::vector<float> seen;
    // The limit of 10 frames ends the loop if the load never finishes, and the check below then
    // fails.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        Frames(1);
        seen.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_GE(seen.size(), 3u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    // The last reading is taken after the frame that completes the load, so the one before it is
    // the final value while loading. With four readings that is index 2, which must be 0.9.
    EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
}
