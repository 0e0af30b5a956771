/*
 * Checks that one failing callback cannot stop the others, both for work queued to the main thread
 * and for app-state listeners. Throwing callbacks are registered ahead of a counting one, so the
 * count proves that the engine carried on, and the captured log must hold one line per throw.
 */
#include "CoreTestSupport.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"

#include <stdexcept>

namespace {
// Not derived from std::exception, so a handler for that type alone would miss it.
struct NotAnException {};
} // namespace

TEST_F(EngineTest, DispatchedWorkThrowingAnythingIsLoggedAndTheRestStillRuns) {
    LogCapture log;
    int ran = 0;
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("reward failed"); });
    MainThreadDispatcher::Enqueue([] { throw NotAnException{}; });
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    auto& r = GameObject::Create("r").AddComponent<Recorder>();
    EXPECT_NO_THROW(Frames(1));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(r.ticks, 1);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(MainThreadDispatcher::pending(), 0u);
}

TEST_F(EngineTest, AppStateListenerThrowingAnythingDoesNotStopTheOthers) {
    LogCapture log;
    int heard = 0;
    Application::AddAppStateListener([](bool) { throw NotAnException{}; });
    Application::AddAppStateListener([&](bool) { ++heard; });
    EXPECT_NO_THROW(Application::SetAppState(true));
    EXPECT_NO_THROW(Application::SetAppState(false));
    EXPECT_EQ(heard, 2);
    // One throwing listener, called for true and again for false.
    EXPECT_EQ(log.lines().size(), 2u);
}
