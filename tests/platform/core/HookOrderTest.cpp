// Hooks within a phase run by their order value, whatever order the modules added them in; the Events phase
// comes before the frame decides whether the game is covered, the Audio phase after everything else.
#include "CoreTestSupport.h"

#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace {
struct Added {
    const char* name;
    int order;
};

std::vector<std::string> RunOneFrame(EnginePhase phase, const std::vector<Added>& adds) {
    Engine::Reset();
    for (const Added& a : adds)
        Engine::AddPhaseHook(
            phase, [name = std::string(a.name)] { Events().push_back(name); }, a.order);
    Events().clear();
    Frames(1);
    return Events();
}
} // namespace

TEST_F(EngineTest, HooksRunByTheirOrderThenByWhenTheyWereAdded) {
    // The engine's own places, added late and in reverse, still run where their order puts them.
    const std::vector<Added> adds = {{"navmesh", HookOrder::kStaleNavMesh}, {"recorder", HookOrder::kSessionRecorder},
                                     {"bot", HookOrder::kDefault},          {"routing", HookOrder::kUiRouting},
                                     {"test", HookOrder::kDefault},         {"early", -5}};
    const std::vector<std::string> want = {"early", "bot", "test", "routing", "recorder", "navmesh"};
    EXPECT_EQ(RunOneFrame(EnginePhase::Input, adds), want);

    // Every permutation of three places gives the same frame.
    std::vector<Added> three = {{"a", 1}, {"b", 2}, {"c", 3}};
    std::sort(three.begin(), three.end(), [](const Added& x, const Added& y) { return x.order < y.order; });
    do {
        EXPECT_EQ(RunOneFrame(EnginePhase::Physics, three), (std::vector<std::string>{"a", "b", "c"}));
    } while (std::next_permutation(three.begin(), three.end(),
                                   [](const Added& x, const Added& y) { return x.order < y.order; }));
}

TEST_F(EngineTest, AHookAddedAgainMovesOnlyAmongItsEquals) {
    Engine::AddPhaseHook(
        EnginePhase::EndOfFrame, [] { Events().push_back("late"); }, 50);
    int again = Engine::AddPhaseHook(EnginePhase::EndOfFrame, [] { Events().push_back("mover"); });
    Engine::AddPhaseHook(EnginePhase::EndOfFrame, [] { Events().push_back("peer"); });
    Engine::RemovePhaseHook(again);
    Engine::AddPhaseHook(EnginePhase::EndOfFrame, [] { Events().push_back("mover"); });
    Events().clear();
    Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"peer", "mover", "late"}));
}

TEST_F(EngineTest, TheEventsPhaseIsSeenByTheSameFramesCoverCheck) {
    // A pump that reports the app going to the background: that very frame is held, as a phone's loop stops.
    bool goAway = false;
    Engine::AddPhaseHook(EnginePhase::Events, [&] {
        if (goAway) Application::SetAppState(true);
        if (goAway) Input::SetKey("W", true);
    });
    Frames(1);
    EXPECT_FALSE(Time::held());
    goAway = true;
    Frames(1);
    EXPECT_TRUE(Time::held());
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FALSE(Input::GetKey("W")) << "input fed by the pump is idle in the frame it covers";
}

TEST_F(EngineTest, ResetDropsEveryHookButNeverReusesAnId) {
    int first = Engine::AddPhaseHook(EnginePhase::Input, [] { Events().push_back("old"); });
    Engine::Reset();
    int second = Engine::AddPhaseHook(EnginePhase::Input, [] { Events().push_back("new"); });
    EXPECT_NE(first, second);
    // A module still holding the old id removes nothing of the new hook's.
    Engine::RemovePhaseHook(first);
    Events().clear();
    Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"new"}));
}
