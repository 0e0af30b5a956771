// Frames while the game is covered (a full-screen ad over it) or the app is in the background: scaled time
// and everything on it stand still, unscaled time and the main-thread dispatch go on, and game input reads as
// idle, with a key still held at the end read as held again.
#include "CoreTestSupport.h"

#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"

#include <functional>

namespace {
struct Cover {
    const char* what;
    std::function<void(bool)> set;
};
} // namespace

TEST_F(EngineTest, ACoveredOrBackgroundedGameHoldsScaledTimeAndInput) {
    bool adShows = false;
    Engine::AddCoverSource([&] { return adShows; });
    const Cover covers[] = {{"a cover source", [&](bool on) { adShows = on; }},
                            {"the background", [](bool on) { Application::SetAppState(on); }}};
    for (const Cover& c : covers) {
        SCOPED_TRACE(c.what);
        auto& r = GameObject::Create("a").AddComponent<Recorder>();
        Frames(1);
        Events().clear();
        r.Invoke("Ping", 0.5f);
        Input::SetKey("W", true);
        Frames(1);
        ASSERT_TRUE(Input::GetKey("W"));

        c.set(true);
        const double scaled = Time::time();
        const double unscaled = Time::unscaledTime();
        int dispatched = 0;
        Input::SetKey("Escape", true);
        MainThreadDispatcher::Enqueue([&] { ++dispatched; });
        bool sawInput = false;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            sawInput = sawInput || Input::GetKey("W") || Input::GetKeyDown("Escape") || Input::GetKey("Escape");
            EXPECT_TRUE(Time::held());
            EXPECT_EQ(Time::deltaTime(), 0.0f);
        }
        EXPECT_EQ(Time::time(), scaled);
        EXPECT_NEAR(Time::unscaledTime() - unscaled, 2.0, 1e-3);
        EXPECT_TRUE(Events().empty()) << "the scheduled call waits in scaled time";
        EXPECT_EQ(dispatched, 1) << "work handed to the main thread still runs";
        EXPECT_FALSE(sawInput);
        Input::SetKey("Escape", false);

        c.set(false);
        Frames(1);
        EXPECT_FALSE(Time::held());
        EXPECT_TRUE(Input::GetKey("W")) << "still held when the cover goes";
        EXPECT_FALSE(Input::GetKeyDown("Escape")) << "a press made under the cover is gone";
        Seconds(0.5);
        EXPECT_EQ(Events(), std::vector<std::string>{"r.Ping"});
        Input::SetKey("W", false);
        Destroy(r.gameObject());
        Frames(1);
    }
}
