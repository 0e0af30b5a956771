// The order of one frame's phases as Engine.h states it, over a scene change: the new scene's first picture is
// drawn only after its objects have had Awake, OnEnable and Start.
#include "CoreTestSupport.h"

#include "platform/core/Scheduler.h"

namespace {

// Asks for scene "B" from its first Update and books a call for the same frame's scheduled calls.
class Leaver : public Recorder {
    HM_COMPONENT(Leaver)
    void Update() override {
        Recorder::Update();
        if (ticks == 1) {
            Invoke("Ping", 0.0f);
            SceneManager::LoadScene("B");
        }
    }
    static void DeclareOperations(Operations<Leaver>& ops) { ops.Add("Ping", &Leaver::Ping); }
};

class FrameOrderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const std::pair<EnginePhase, const char*> phases[] = {
            {EnginePhase::Events, "Events"},     {EnginePhase::Input, "Input"},
            {EnginePhase::Physics, "Physics"},   {EnginePhase::Navigation, "Navigation"},
            {EnginePhase::Dispatch, "Dispatch"}, {EnginePhase::EndOfFrame, "EndOfFrame"},
            {EnginePhase::Render, "Render"},     {EnginePhase::Audio, "Audio"},
        };
        for (auto [phase, name] : phases)
            Engine::AddPhaseHook(phase, [label = std::string(name)] { Events().push_back(label); });
    }
    static void RegisterB() {
        SceneManager::RegisterScene("B", [](Scene&) { GameObject::Create("b").AddComponent<Recorder>().label = "b"; });
    }
};

} // namespace

TEST_F(FrameOrderTest, TheNewScenesFirstPictureIsDrawnAfterItsStart) {
    SceneManager::RegisterScene("A", [](Scene&) { GameObject::Create("a").AddComponent<Leaver>().label = "a"; });
    RegisterB();
    SceneManager::LoadFirstScene();
    Frames(3);
    const std::vector<std::string> want = {
        // Scene A, loaded before the first frame.
        "a.Awake", "a.OnEnable",
        // Frame 1: A plays and asks for B; B replaces it at the end of the frame, after the destroys.
        "Events", "Input", "a.Start", "a.Update", "a.Ping", "Physics", "Navigation", "a.LateUpdate", "Dispatch",
        "EndOfFrame", "a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable",
        // No picture yet: B's objects have not had Start. The sound goes on all the same.
        "Audio",
        // Frame 2 starts them, then draws.
        "Events", "Input", "b.Start", "b.Update", "Physics", "Navigation", "b.LateUpdate", "Dispatch", "EndOfFrame",
        "Render", "Audio",
        // Frame 3: every phase, the sound last.
        "Events", "Input", "Physics", "Navigation", "Dispatch", "EndOfFrame", "Render", "Audio"};
    EXPECT_EQ(Events(), want);
}

TEST_F(FrameOrderTest, ABackgroundLoadKeepsDrawingTheOldSceneUntilTheSwap) {
    SceneManager::RegisterScene("Old", [](Scene&) {});
    RegisterB();
    SceneManager::LoadFirstScene();
    auto op = SceneManager::LoadSceneAsync("B");
    std::vector<std::string> frames; // per frame: what of B happened and whether it was drawn
    for (int i = 0; i < 6; ++i) {
        Events().clear();
        Frames(1);
        std::string line;
        for (const auto& e : Events())
            if (e.rfind("b.", 0) == 0 || e == "Render") line += (line.empty() ? "" : " ") + e;
        frames.push_back(line);
    }
    // The old scene is drawn while the load progresses; the frame that swaps draws nothing; then B starts and shows.
    const std::vector<std::string> want = {
        "Render", "Render", "Render", "b.Awake b.OnEnable", "b.Start b.Update b.LateUpdate Render", "Render"};
    EXPECT_EQ(frames, want);
    EXPECT_TRUE(op->isDone());
}
