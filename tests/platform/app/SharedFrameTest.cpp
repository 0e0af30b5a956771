// The loops share one frame body: the headless app loop and a soak-style loop of bare Engine::Step calls see
// the same events pumped and the same sound moved on, frame by frame, with no work of their own around it.
#include "platform/app/AppMain.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "support/EngineReset.h"
#include "support/FrameStep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Seen {
    int64_t frame;
    int pumped;       // Events hooks run so far
    double soundTime; // seconds into the playing clip
    bool operator==(const Seen&) const = default;
};

std::vector<Seen>& seen() {
    static std::vector<Seen> s;
    return s;
}

// Plays a long clip from its Start and notes, every Update, how far the sound and the pump have come.
class SoundProbe : public Component {
    HM_COMPONENT(SoundProbe)
    int* pumped = nullptr;
    Mixer::SourceId source = 0;
    void Start() override {
        source = Mixer::CreateSource();
        Mixer::Play(source, std::make_shared<AudioClip>("hum", 48000, 1, std::vector<float>(48000 * 10, 0.1f)), false);
    }
    void Update() override { seen().push_back({Time::frameCount(), *pumped, Mixer::Time(source)}); }
};

int g_pumped = 0;

// The scene a loop opens: the probe, and a pump in the Events phase where the window's would be.
void RegisterProbeScene() {
    SceneManager::RegisterScene("Probe", [](Scene&) {
        g_pumped = 0;
        Engine::AddPhaseHook(
            EnginePhase::Events, [] { ++g_pumped; }, HookOrder::kWindowEvents);
        GameObject::Create("Probe").AddComponent<SoundProbe>().pumped = &g_pumped;
    });
}

constexpr int kFrames = 30;

} // namespace

TEST(SharedFrame, HeadlessAndSoakLoopsPumpAndMixTheSameWayEachFrame) {
    hm_test::ResetEngineState();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("hm-shared-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));

    // The app's headless loop, for half a second at 60 frames a second.
    seen().clear();
    std::vector<std::string> args = {"housemouse", "--headless", "--test-scene",  "--quiet",
                                     "--data-dir", dir.string(), "--max-seconds", "0.5"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    AppHooks hooks;
    hooks.registerTestScenes = RegisterProbeScene;
    ASSERT_EQ(RunApp(static_cast<int>(argv.size()), argv.data(), hooks), 0);
    Log::SetStderr(true);
    const std::vector<Seen> headless = seen();

    // The soak's loop: nothing but the engine's frame.
    hm_test::ResetEngineState();
    seen().clear();
    RegisterProbeScene();
    SceneManager::LoadFirstScene();
    hm_test::Frames(kFrames);
    const std::vector<Seen> soak = seen();
    hm_test::ResetEngineState();
    std::filesystem::remove_all(dir);

    ASSERT_EQ(headless.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(headless, soak);
    for (size_t i = 0; i < soak.size(); ++i) {
        EXPECT_EQ(soak[i].pumped, soak[i].frame) << "one pump per frame, before its Update";
        // Started in frame 1, moved on at the end of each frame since: once per frame, never twice.
        EXPECT_NEAR(soak[i].soundTime, static_cast<double>(i) / 60.0, 1e-6) << "frame " << soak[i].frame;
    }
}
