// One Engine::Reset puts every part of the engine's context back as the process started it: each case leaves
// its part changed, then a single reset, then each is checked.
#include "support/EngineReset.h"
#include "platform/app/ScriptCommands.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Tween.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Device.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/ads/AdPolicyTimeline.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/OverlayDrawList.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VariableJoystick.h"
#include "support/FrameStep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

// One row of the table. `change` moves a part away from its starting state, and `atStart` tells
// whether it is back there. Both are std::function because some rows capture the fixture or the
// test's locals.
struct Part {
    const char* name;
    std::function<void()> change;
    std::function<bool()> atStart;
};

// Its routine waits 100 seconds, far longer than the few frames stepped here, so it cannot finish
// by itself and make the check pass without a reset.
class Waiter : public Component {
    HM_COMPONENT(Waiter)
    Routine Wait() { co_await WaitForSeconds{100.0f}; }
};

// The list is counted by visiting it, one increment for each command.
int OverlayCommands() {
    int n = 0;
    OverlayDrawList::ForEach([&](const OverlayCommand&) { ++n; });
    return n;
}

class EngineResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        dir = std::filesystem::temp_directory_path() /
              ("hm-reset-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
    }
    // The reset comes first because the preference store and the analytics queue were opened in
    // `dir`, which is about to go. The error_code form of remove_all keeps a failed delete from
    // throwing.
    void TearDown() override {
        hm_test::ResetEngineState();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

} // namespace

// The order of the rows matters. The checks run from top to bottom, and the one for phase hooks
// steps a frame, so the time check, which expects a frame count of 0, must stay above it.
TEST_F(EngineResetTest, OneResetPutsEveryPartBackAsAtProcessStart) {
    // The hook and the cover source hold references to these two locals, so the reset must drop
    // both before the test returns.
    int hookRuns = 0;
    bool covered = false;
    const Part parts[] = {
        {"objects and the scene registry",
         [] {
             SceneManager::RegisterScene("Somewhere", [](Scene&) {});
             // An object marked to survive scene changes must still go in a reset, as must the
             // plain one created next.
             DontDestroyOnLoad(GameObject::Create("Survivor"));
             GameObject::Create("Here");
         },
         [] {
             return GameObject::Find("Survivor") == nullptr && GameObject::Find("Here") == nullptr &&
                    SceneManager::SceneNames().empty() && Engine::liveComponentCount() == 0;
         }},
        {"time",
         [] {
             Time::SetTimeScale(0.5f);
             // Three frames move the frame count and the clock off zero, which the check needs to
             // prove anything.
             hm_test::Frames(3);
         },
         [] { return Time::frameCount() == 0 && Time::time() == 0.0 && Time::timeScale() == 1.0f; }},
        {"input", [] { Input::SetKey("W", true); }, [] { return !Input::GetKey("W"); }},
        {"the game pad", [] { Gamepad::Connected(); }, [] { return Gamepad::connectedCount() == 0; }},
        {"routines",
         [] {
             auto& w = GameObject::Create("Waiter").AddComponent<Waiter>();
             w.StartCoroutine(w.Wait());
         },
         [] { return Scheduler::runningRoutines() == 0; }},
        {"tweens",
         [] {
             auto& go = GameObject::Create("Grower");
             // The growth takes 10 seconds, so it is still active when the reset comes.
             Tweens::ScaleTo(go, 2.0f, 10.0f);
         },
         [] { return Tweens::ActiveCount() == 0; }},
        {"the main-thread queue", [] { MainThreadDispatcher::Enqueue([] {}); },
         [] { return MainThreadDispatcher::pending() == 0; }},
        {"phase hooks and cover sources",
         [&] {
             // No row after this one may step a frame in its `change`: the hook would then run
             // before the reset, and hookRuns would no longer be 0 at the check.
             Engine::AddPhaseHook(EnginePhase::Input, [&] { ++hookRuns; });
             Engine::AddCoverSource([&] { return covered; });
             // Set only after the source is registered and never cleared, so a source that
             // outlived the reset would still report cover and hold time.
             covered = true;
         },
         [&] {
             // A leftover hook shows itself only when a frame runs, so one is stepped before the
             // counter is read.
             hm_test::Frames(1);
             return hookRuns == 0 && !Time::held();
         }},
        {"the application",
         [] {
             Application::SetOption("autopilot", "3");
             Application::SetDataPath("elsewhere");
             Application::Quit();
         },
         [] {
             return Application::option("autopilot").empty() && Application::dataPath() == "." &&
                    !Application::quitRequested();
         }},
        {"the screen",
         [] {
             Screen::SetSize(640, 480);
             // The scale starts at 0, not 1, so the check expects 0.0 after this 2.0.
             Screen::SetScale(2.0f);
         },
         [] { return Screen::width() == 1920 && Screen::height() == 1080 && Screen::displayScale() == 0.0f; }},
        {"the trace",
         [] {
             // Having a sink is what makes the trace enabled, so even one that does nothing serves
             // here.
             Trace::SetSink([](const std::string&, const nlohmann::json&) {});
             Snapshot::Register("Left", [] { return nlohmann::json(1); });
         },
         [] { return !Trace::enabled() && Snapshot::Take().empty(); }},
        {"UI routing",
         [] {
             UiInput::SetBlocker([] { return true; });
             VariableJoystick::SetHeldAll(Vector2(1.0f, 0.0f));
             GameObject::Create("Events").AddComponent<EventSystem>();
         },
         [] {
             return !UiInput::blocked() && VariableJoystick::heldAll() == Vector2(0.0f) &&
                    EventSystem::current() == nullptr;
         }},
        {"the mixer",
         [] {
             auto id = Mixer::CreateSource();
             Mixer::Play(id, std::make_shared<AudioClip>("tone", 48000, 1, std::vector<float>(48000, 0.5f)), true);
         },
         [] { return Mixer::VoiceCount() == 0; }},
        {"the clip registry",
         [] {
             AudioClips::SetFolder("somewhere/else");
             AudioClips::Add(std::make_shared<AudioClip>("Made", 48000, 1, std::vector<float>(10, 0.0f)));
         },
         [] { return AudioClips::folder() == std::filesystem::path(Application::assetPath()) / "audio"; }},
        {"the collision world", [] { GameObject::Create("Wall").AddComponent<BoxCollider>(); },
         [] { return PhysicsScene::Get().colliderCount() == 0; }},
        {"the navigation mesh",
         [] {
             // Four corners of a 10 by 10 square on the ground. The six indices form two
             // triangles, 0-2-1 and 0-3-2, which share the diagonal from corner 0 to corner 2.
             NavMesh::BakeTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
         },
         [] { return !NavMesh::hasMesh(); }},
        {"the device",
         [] {
             // Dry run is on before the URL is opened. The check then wants both the mode and the
             // list of opened URLs back at their start.
             Device::SetDryRun(true);
             Device::OpenURL("https://example.com/");
         },
         [] { return !Device::dryRun() && Device::openedURLs().empty(); }},
        {"the preference store",
         [this] {
             // The store is opened on a real folder first, so the reset has to detach it from disk
             // as well as forget the key.
             PlayerPrefs::Open(dir);
             PlayerPrefs::SetString("left", "behind");
         },
         [] { return !PlayerPrefs::isPersistent() && !PlayerPrefs::HasKey("left"); }},
        {"the analytics queue", [this] { AnalyticsService::Instance().Open(dir, ""); },
         [] { return !AnalyticsService::Instance().isOpen(); }},
        {"the ad services", [] { AdPolicyTimeline::Schedule(5.0, [] {}); },
         [] { return AdPolicyTimeline::pendingCount() == 0; }},
        {"the overlay draw list",
         [] {
             OverlayDrawList::Set("game", {OverlayDrawList::Box({0, 0, 10, 10}, {1, 0, 0, 1})});
         },
         [] { return OverlayCommands() == 0; }},
        {"the script commands",
         [] {
             ScriptCommands::Register({.name = "leftover", .run = [](ScriptCall&) { return ScriptCommandResult{}; }});
         },
         [] { return ScriptCommands::Find("leftover") == nullptr; }},
    };
    // All the changes are made before the single reset, so the parts are disturbed together and
    // one that disturbs another during the reset can show up.
    for (const Part& p : parts) p.change();
    Engine::Reset();
    // EXPECT rather than ASSERT lets the loop go on after a failure, so one run names each part
    // that did not come back.
    for (const Part& p : parts) EXPECT_TRUE(p.atStart()) << p.name;
}
