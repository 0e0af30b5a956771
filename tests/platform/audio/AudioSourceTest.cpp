// The AudioSource component in game time: frames stepped by the engine, the silent mixer advanced per frame.
#include "AudioTestSupport.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "support/EngineReset.h"
#include "support/FrameStep.h"

#include <gtest/gtest.h>

using namespace audiotest;
using nlohmann::json;

namespace {

// Runs AudioSource components through engine frames of 1/60 s, with the mixer advanced after each
// frame, so positions follow from frame counts: 30 frames are 0.5 s. Tests look at the result in
// three ways: the component's own state, sound pulled from the mixer with Render, and the "audio"
// trace records collected by the fixture. Render moves playback forward as well, so rendered
// blocks count towards a position. Engine, mixer and trace sink are shared by the process, so the
// fixture resets the engine and mixer before and after a test and installs its own sink.
constexpr float kStep = 1.0f / 60.0f;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        hm_test::ResetEngineState();
        Trace::SetSink([this](const std::string& kind, const json& fields) {
            if (kind == "audio") trace.push_back(fields);
        });
    }
    void TearDown() override { hm_test::ResetEngineState(); }
    // Engine frames: the mixer advances at the end of each, as in every loop of the app.
    static void Frames(int n) { hm_test::Frames(n, kStep); }
    AudioSource& NewSource(const std::string& name = "Speaker") {
        return GameObject::Create(name).AddComponent<AudioSource>();
    }
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (const auto& t : trace) out.push_back(t["action"].get<std::string>());
        return out;
    }
    std::vector<json> trace;
};

} // namespace

TEST_F(AudioSourceTest, NewSourceStartsEnabledAtFullVolumeWithNoClip) {
    AudioSource& s = NewSource();
    EXPECT_TRUE(s.enabled());
    EXPECT_EQ(s.volume(), 1.0f);
    EXPECT_FALSE(s.mute());
    EXPECT_FALSE(s.loop());
    EXPECT_EQ(s.clip, nullptr);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(trace.empty()) << "nothing to play on awake without a clip";
}

TEST_F(AudioSourceTest, NonLoopingClipEndsInGameTime) {
    AudioSource& s = NewSource();
    // 29 frames are 0.483 s, just short of the end, and 30 frames are 0.5 s, just past it.
    s.clip = Dc("Jingle", 0.49);
    s.Play();
    Frames(29);
    EXPECT_TRUE(s.isPlaying());
    Frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipKeepsPlayingPastItsLength) {
    AudioSource& s = NewSource();
    s.clip = Dc("Music", 0.5);
    s.SetLoop(true);
    s.Play();
    // 200 frames are 3.33 s, more than six times the clip.
    Frames(200);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_GT(Energy(Render(480)), 0.0);
    // Turning loop off lets it run out.
    s.SetLoop(false);
    // 31 frames are 0.517 s, longer than the whole clip, so the voice runs out wherever in the
    // loop it was.
    Frames(31);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStart) {
    AudioSource& s = NewSource();
    s.clip = Dc("Music", 2.0);
    s.Play();
    Frames(30);
    EXPECT_NEAR(s.time(), 0.5f, 1e-3);
    s.Play();
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheClipAlone) {
    AudioSource& s = NewSource();
    auto music = Sine("Music", 300, 5.0);
    s.clip = music;
    s.SetLoop(true);
    s.Play();
    s.PlayOneShot(Sine("Bite", 700, 1.0));
    Frames(6); // 0.1 s
    s.PlayOneShot(Sine("Squeak", 1500, 1.0));
    // 4800 frames are 0.1 s, which holds 30, 70 and 150 whole cycles of the three tones, so they
    // do not leak into each other's measurement. Three sines of 0.5 can add up to 1.5 and get
    // clipped at full scale, hence the loose limit of 0.4.
    const auto block = Left(Render(4800));
    EXPECT_GT(ToneLevel(block, 300), 0.4);
    EXPECT_GT(ToneLevel(block, 700), 0.4) << "the first effect was not cut by the second";
    EXPECT_GT(ToneLevel(block, 1500), 0.4);
    EXPECT_EQ(s.clip, music);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(Mixer::OneShotCount(s.mixerSource()), 2);
}

TEST_F(AudioSourceTest, OneShotVolumeScaleAndSourceVolumeMultiply) {
    AudioSource& s = NewSource();
    s.SetVolume(0.5f);
    s.PlayOneShot(Dc("fx", 1.0, 0.8f), 0.5f);
    // Clip level 0.8 times scale 0.5 times volume 0.5 is 0.2.
    EXPECT_NEAR(Render(4)[0], 0.2f, 1e-6);
    // Volume is clamped to 1 when it is set, and the getter returns the clamped value.
    s.SetVolume(3.0f);
    EXPECT_EQ(s.volume(), 1.0f);
    s.SetMute(true);
    EXPECT_EQ(Render(4)[0], 0.0f);
}

TEST_F(AudioSourceTest, StopAndPause) {
    AudioSource& s = NewSource();
    s.clip = Dc("Music", 2.0);
    s.Play();
    s.PlayOneShot(Dc("fx", 2.0));
    Frames(12);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    Frames(60);
    // 12 frames before the pause are 0.2 s. The 60 frames spent paused add nothing, and the 6
    // after UnPause bring it to 0.3 s.
    EXPECT_NEAR(s.time(), 0.2f, 1e-3) << "a paused source does not move";
    EXPECT_EQ(Energy(Render(480)), 0.0);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    Frames(6);
    EXPECT_NEAR(s.time(), 0.3f, 1e-3);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    // The one-shot is 2 s long and has been heard for only about 0.3 s, so the silence comes from
    // Stop and not from its end.
    EXPECT_EQ(Energy(Render(480)), 0.0) << "Stop ends the one-shots too";
    EXPECT_EQ(Actions(), (std::vector<std::string>{"play", "oneshot", "pause", "unpause", "stop"}));
}

TEST_F(AudioSourceTest, PausedThenPlayStartsAgainFromTheStart) {
    AudioSource& s = NewSource();
    s.clip = Dc("Music", 2.0);
    s.Play();
    Frames(30);
    s.Pause();
    // Play on a paused source both rewinds it and lifts the pause, whereas UnPause would have gone
    // on from 0.5 s.
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(AudioSourceTest, DisablingSilencesAtOnceAndStopsTheMainVoice) {
    AudioSource& s = NewSource();
    s.clip = Dc("Music", 5.0);
    s.SetLoop(true);
    s.Play();
    s.PlayOneShot(Dc("fx", 5.0));
    Frames(3);
    // Proves there is sound first; otherwise the silence checked below would mean nothing.
    ASSERT_GT(Energy(Render(48)), 0.0);
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Energy(Render(480)), 0.0);
    // The one-shots are removed, not held, so enabling the source later cannot bring them back.
    EXPECT_EQ(Mixer::OneShotCount(s.mixerSource()), 0);
}

TEST_F(AudioSourceTest, ADisabledSourceStartsNothing) {
    AudioSource& s = NewSource();
    s.clip = Dc("Music", 5.0);
    s.SetEnabled(false);
    // Drops whatever was recorded so far, so that only Play and PlayOneShot can make the last
    // check fail.
    trace.clear();
    s.Play();
    s.PlayOneShot(Dc("fx", 5.0));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Energy(Render(480)), 0.0);
    EXPECT_TRUE(trace.empty()) << "nothing sounded, so nothing is reported as played";
}

TEST_F(AudioSourceTest, ReEnablingPlaysTheClipAgainFromTheStartLooping) {
    AudioSource& s = NewSource();
    s.clip = Dc("Music", 1.0);
    s.SetLoop(true);
    s.Play();
    // 45 frames leave the clip at 0.75 s, so a time of 0 after enabling shows a restart and not a
    // resume.
    Frames(45);
    s.SetEnabled(false);
    Frames(10);
    s.SetEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    // Two seconds is twice the clip's length, so the loop setting must have survived the disable.
    Frames(120);
    EXPECT_TRUE(s.isPlaying()) << "still looping";
}

TEST_F(AudioSourceTest, ReEnablingWithoutPlayOnAwakeStaysQuiet) {
    AudioSource& s = NewSource();
    // The flag governs what enabling does. The explicit Play below still works with it off.
    s.playOnAwake = false;
    s.clip = Dc("Music", 1.0);
    s.Play();
    s.SetEnabled(false);
    s.SetEnabled(true);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingTheObjectSilencesAndReactivatingReplays) {
    AudioSource& s = NewSource();
    s.clip = Dc("Music", 1.0);
    s.SetLoop(true);
    s.Play();
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Energy(Render(48)), 0.0);
    s.gameObject().SetActive(true);
    // playOnAwake was left at its default, so this replay also depends on that default being true.
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, EveryActionIsTracedWithSourceAndClip) {
    AudioSource& s = NewSource("(singleton) SoundManager");
    s.label = "(AudioSource)BG";
    s.clip = Dc("GamePlayClipOutside", 1.0);
    s.Play();
    s.PlayOneShot(Dc("MouseEating", 0.2));
    s.Pause();
    s.Stop();
    ASSERT_EQ(trace.size(), 4u);
    // Whole objects are compared, so an added or renamed trace field fails here.
    EXPECT_EQ(trace[0], (json{{"source", "(AudioSource)BG"}, {"clip", "GamePlayClipOutside"}, {"action", "play"}}));
    EXPECT_EQ(trace[1], (json{{"source", "(AudioSource)BG"}, {"clip", "MouseEating"}, {"action", "oneshot"}}));
    // Pause and stop name the source's own clip, even though a one-shot was started last.
    EXPECT_EQ(trace[2], (json{{"source", "(AudioSource)BG"}, {"clip", "GamePlayClipOutside"}, {"action", "pause"}}));
    EXPECT_EQ(trace[3], (json{{"source", "(AudioSource)BG"}, {"clip", "GamePlayClipOutside"}, {"action", "stop"}}));
    // Without a label the object's name stands in.
    AudioSource& plain = NewSource("Cat");
    plain.PlayOneShot(Dc("CatAttack", 0.2));
    EXPECT_EQ(trace.back()["source"], "Cat");
}

TEST_F(AudioSourceTest, PlayWithoutAClipDoesNothing) {
    AudioSource& s = NewSource();
    s.Play();
    s.PlayOneShot(nullptr);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(trace.empty());
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheMixer) {
    GameObject& go = GameObject::Create("Speaker");
    AudioSource& s = go.AddComponent<AudioSource>();
    s.clip = Dc("Music", 5.0);
    s.SetLoop(true);
    s.Play();
    s.PlayOneShot(Dc("fx", 5.0));
    // Taken now because `s` must not be used once the object has been destroyed.
    const auto id = s.mixerSource();
    Destroy(go);
    Frames(1); // destroy applies at the end of the frame
    EXPECT_FALSE(Mixer::IsPlaying(id));
    EXPECT_EQ(Mixer::VoiceCount(), 0);
    EXPECT_EQ(Energy(Render(480)), 0.0);
}

TEST_F(AudioSourceTest, DestroyingOnlyTheComponentAlsoSilencesIt) {
    AudioSource& s = NewSource();
    // Five seconds long, so a single frame cannot end the voice by itself.
    s.clip = Dc("Music", 5.0);
    s.Play();
    Destroy(s);
    Frames(1);
    EXPECT_EQ(Mixer::VoiceCount(), 0);
}

TEST_F(AudioSourceTest, AnInstantiatedCopyHasItsOwnSilentVoices) {
    GameObject& original = GameObject::Create("Cat");
    AudioSource& s = original.AddComponent<AudioSource>();
    // Keeps the copy from starting the clip on its own when it wakes, which would hide whether a
    // playing voice had been copied.
    s.playOnAwake = false;
    s.clip = Dc("CatAttack", 5.0);
    s.SetVolume(0.5f);
    s.SetLoop(true);
    s.Play();
    GameObject& copy = Instantiate(original);
    AudioSource* c = copy.GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->mixerSource(), s.mixerSource());
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(c->clip, s.clip);
    EXPECT_EQ(c->volume(), 0.5f);
    EXPECT_TRUE(c->loop());
    // With the original stopped, only the copy is heard: level 0.5 times its volume of 0.5 gives
    // 0.25.
    s.Stop();
    c->PlayOneShot(Dc("fx", 1.0, 0.5f));
    EXPECT_NEAR(Render(4)[0], 0.25f, 1e-6) << "the copy's volume reached the mixer";
}

TEST_F(AudioSourceTest, AnEngineResetRemovesEverySource) {
    for (int i = 0; i < 4; ++i) {
        AudioSource& s = NewSource("S" + std::to_string(i));
        s.clip = Dc("Music", 5.0);
        s.Play();
    }
    EXPECT_EQ(Mixer::VoiceCount(), 4);
    Engine::Reset();
    EXPECT_EQ(Mixer::VoiceCount(), 0);
}
