/*
 * Checks delayed calls and coroutines on components by stepping the engine by hand and reading
 * what was recorded. The tests start an Invoke or a coroutine, advance time with Frames, Seconds
 * or Engine::Step, then compare recorded events, time marks or step counts. Timed checks bracket a
 * deadline, looking just before it and just after it. The small components here supply the
 * coroutine bodies, and the later tests show what ends them: stopping themselves, deactivation,
 * destruction of object or component, or a wait condition that throws.
 */
#include "CoreTestSupport.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/CaseName.h"

namespace {

// Leaves one mark per finished wait, so the size of marks tells how far Run got: 0 during the
// first wait, 1 during the second, 2 at the end.
class Waiter : public Component {
    HM_COMPONENT(Waiter)
    std::vector<double> marks;
    bool stopSelf = false;
    Routine Run(float a, float b) {
        co_await WaitForSeconds{a};
        marks.push_back(Time::time());
        // The call comes from inside the running coroutine and returns into it. The body goes on
        // to the next co_await and is not resumed from there, so the second mark is missing.
        if (stopSelf) StopAllCoroutines();
        co_await WaitForSeconds{b};
        marks.push_back(Time::time());
    }
};

} // namespace

TEST_F(EngineTest, InvokeRunsAfterItsDelayInScaledTime) {
    auto& r = GameObject::Create("a").AddComponent<Recorder>();
    Frames(1);
    // The frame before this lets the new component's start-up events arrive. They are cleared so
    // that the exact comparison below sees the delayed call alone.
    Events().clear();
    r.Invoke("Ping", 1.0f);
    Seconds(0.9);
    EXPECT_TRUE(Events().empty());
    // Total time is now 1.1 s, so the two checks bracket the 1 s delay from 0.9 to 1.1 without
    // depending on the exact frame.
    Seconds(0.2);
    EXPECT_EQ(Events(), std::vector<std::string>{"r.Ping"});
}

TEST_F(EngineTest, InvokeRepeatingAndCancel) {
    auto& r = GameObject::Create("a").AddComponent<Recorder>();
    Frames(1);
    Events().clear();
    r.InvokeRepeating("Ping", 3.0f, 3.0f);
    // Calls fall at 3, 6 and 9 s. The extra 0.05 s keeps frame rounding from pushing the third
    // call past the check.
    Seconds(9.05);
    EXPECT_EQ(Events().size(), 3u);
    EXPECT_TRUE(r.IsInvoking("Ping"));
    r.CancelInvoke();
    // Six more seconds would hold the calls due at 12 and 15 s, so an unchanged count proves that
    // the repetition ended.
    Seconds(6);
    EXPECT_EQ(Events().size(), 3u);
    EXPECT_FALSE(r.IsInvoking());
}

TEST_F(EngineTest, UnknownOperationLogsAnErrorAndRunsNothing) {
    LogCapture log;
    auto& r = GameObject::Create("a").AddComponent<Recorder>();
    // The unknown name is reported in one log line that contains it, and nothing stays pending, so
    // IsInvoking is false after the second has passed.
    r.Invoke("Nope", 0.1f);
    Seconds(1);
    EXPECT_FALSE(r.IsInvoking());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.texts()[0].find("Nope"), std::string::npos);
}

TEST_F(EngineTest, CallOperationPassesItsArgument) {
    auto& r = GameObject::Create("a").AddComponent<Recorder>();
    EXPECT_TRUE(r.CallOperation("Take", "7"));
    // Looks only at the last event, because creating the component may have recorded others before
    // it. No frame is stepped, so the operation must have run inside the call.
    EXPECT_EQ(Events().back(), "r.Take7");
}

TEST_F(EngineTest, InvokeDiesWithItsComponent) {
    auto& go = GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>();
    Frames(1);
    Events().clear();
    r.Invoke("Ping", 0.5f);
    Destroy(go);
    Seconds(1);
    // Destroying the object may record events of its own, so the loop rules out only the pending
    // call instead of expecting an empty list.
    for (auto& e : Events()) EXPECT_NE(e, "r.Ping");
}

struct ScaleCase {
    float scale;
    double wait;
};
class RoutineUnderScale : public EngineTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RoutineUnderScale, WaitStretchesWithTheTimeScale) {
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    Frames(1);
    // The wait is scaled time but the loops below measure unscaled time, so a 1 s wait lasts 1 /
    // scale: 1 s at scale 1 and 10000 s at 0.0001. With 1 s steps the long case takes about 10200
    // steps, where 1/60 s steps would need over 600000.
    Time::SetTimeScale(GetParam().scale);
    w.StartCoroutine(w.Run(1.0f, 1.0f));
    double unscaledStart = Time::unscaledTime();
    // Just before the stretched wait ends nothing happened; just after, the first mark is there.
    double real = 1.0 / GetParam().scale;
    float dt = GetParam().scale < 0.01f ? 1.0f : 1.0f / 60.0f; // coarse steps keep the long wait fast
    while (Time::unscaledTime() - unscaledStart < real * 0.98) Engine::Step(dt);
    EXPECT_TRUE(w.marks.empty());
    while (Time::unscaledTime() - unscaledStart < real * 1.02) Engine::Step(dt);
    // The second wait ends only at twice the stretched time, so at 1.02 times exactly one mark is
    // expected.
    EXPECT_EQ(w.marks.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutineUnderScale, ::testing::Values(ScaleCase{1.0f, 1.0}, ScaleCase{0.0001f, 1.0}),
                         [](const auto& tp) { return "Scale" + hm_test::NumberName(tp.param.scale); });

TEST_F(EngineTest, RoutineStoppingItselfEndsCleanly) {
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    w.stopSelf = true;
    w.StartCoroutine(w.Run(0.5f, 0.5f));
    // Both waits together take 1 s, so a routine that was still alive would have left its second
    // mark well within these 2 s.
    Seconds(2);
    EXPECT_EQ(w.marks.size(), 1u);
}

TEST_F(EngineTest, RoutineStopsWhenItsObjectIsDeactivated) {
    auto& go = GameObject::Create("w");
    auto& w = go.AddComponent<Waiter>();
    w.StartCoroutine(w.Run(0.5f, 0.5f));
    // Stops between the first mark at 0.5 s and the second, due at 1.0 s.
    Seconds(0.6);
    go.SetActive(false);
    // No frame passes between the two calls, so the routine has to end at the deactivation itself.
    // An engine that only looked at the active flag on the next frame would let it go on and mark
    // twice.
    go.SetActive(true);
    Seconds(1);
    EXPECT_EQ(w.marks.size(), 1u);
}

TEST_F(EngineTest, RoutineOnInactiveObjectDoesNotStart) {
    LogCapture log;
    auto& go = GameObject::Create("w");
    auto& w = go.AddComponent<Waiter>();
    go.SetActive(false);
    // The refused start gives a result that tests false, and one log line records it.
    EXPECT_FALSE(w.StartCoroutine(w.Run(0.1f, 0.1f)));
    EXPECT_EQ(log.lines().size(), 1u);
}

namespace {
// Counts the frames in which its routine was resumed. The coroutine keeps a reference to the
// caller's int, so that int must outlive every resume.
class Counter : public Component {
    HM_COMPONENT(Counter)
    Routine EveryFrame(int& steps) {
        for (;;) {
            // Waiting comes before counting, so the start itself adds nothing and three frames
            // give exactly 3.
            co_await NextFrame{};
            ++steps;
        }
    }
};

// Destroys its victim during Update, before the frame's routines run.
class Destroyer : public Component {
    HM_COMPONENT(Destroyer)
    Ref<GameObject> victim;
    bool componentOnly = false;
    void Update() override {
        // Does nothing until the test sets a victim. The reset at the end makes each victim be
        // destroyed once, not again on following frames.
        if (!victim) return;
        if (componentOnly) {
            Destroy(*victim->GetComponent<Counter>());
        } else {
            Destroy(*victim);
        }
        victim.reset();
    }
};
} // namespace

class RoutineOfDestroyed : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RoutineOfDestroyed, StopsInTheFrameOfTheDestroy) {
    auto& go = GameObject::Create("runner");
    auto& c = go.AddComponent<Counter>();
    int steps = 0;
    c.StartCoroutine(c.EveryFrame(steps));
    auto& d = GameObject::Create("destroyer").AddComponent<Destroyer>();
    d.componentOnly = GetParam();
    Frames(3);
    EXPECT_EQ(steps, 3);
    // The destroy happens in the Update of the fourth frame. A final count of 4 would mean that
    // the routine still ran in that same frame.
    d.victim = Ref<GameObject>(go);
    // The destroy is applied at the end of that frame, but no callback of the victim runs after the call.
    Frames(3);
    EXPECT_EQ(steps, 3);
}
INSTANTIATE_TEST_SUITE_P(ObjectOrComponent, RoutineOfDestroyed, ::testing::Bool(),
                         [](const auto& tp) { return tp.param ? "ComponentDestroyed" : "ObjectDestroyed"; });

namespace {
// passed becomes true only if the condition returns true for a door that still exists, so it stays
// false when the wait ends through the exception.
class Watcher : public Component {
    HM_COMPONENT(Watcher)
    Ref<GameObject> door;
    bool passed = false;
    Routine WaitForDoor() {
        // Dereferencing the Ref throws once the door is gone.
        co_await WaitUntil{[this] { return !door->activeSelf(); }};
        passed = true;
    }
};
} // namespace

TEST_F(EngineTest, WaitUntilConditionThatThrowsStopsOnlyItsRoutine) {
    LogCapture log;
    auto& door = GameObject::Create("door");
    auto& w = GameObject::Create("watcher").AddComponent<Watcher>();
    w.door = Ref<GameObject>(door);
    w.StartCoroutine(w.WaitForDoor());
    // Serves as a witness that other components keep running: 2 frames before the destroy and 3
    // after give 5 ticks.
    auto& r = GameObject::Create("r").AddComponent<Recorder>();
    Frames(2);
    Destroy(door);
    EXPECT_NO_THROW(Frames(3));
    EXPECT_FALSE(w.passed);
    EXPECT_EQ(r.ticks, 5);
    int errors = 0;
    for (auto& l : log.lines())
        if (l.level == LogLevel::Error && l.text.find("Watcher") != std::string::npos) ++errors;
    // Exactly one error over three frames shows that the throwing condition is not evaluated again
    // after its first failure.
    EXPECT_EQ(errors, 1);
}
