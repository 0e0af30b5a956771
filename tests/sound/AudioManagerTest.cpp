/*
 * Checks how the audio manager picks one lasting instance, plays and pauses music, plays effects
 * and follows its music and sound switches. Each test starts in a scene whose object carries a
 * manager, then calls it and reads the state of its two sources. Time for the sounds comes from
 * advancing the mixer by hand, so positions within a clip can be foretold. The switches are static
 * and so shared by all managers, while the clips and sources belong to the instance.
 */
#include "state/GameTestSupport.h"

#include "platform/core/Scene.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuild.h"
#include "sound/AudioManager.h"

using gametest::GameTest;

namespace {
// 48000 * 2 mono samples at 48000 Hz make two seconds of sound. The tests advance by less than
// that, so a clip doesn't end by itself between two checks.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return std::make_shared<AudioClip>(name, 48000, 1, std::vector<float>(48000 * 2, 0.2f));
}

class AudioManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SceneManager::RegisterScene("A", [](Scene&) { GameObject::Create("Audio").AddComponent<AudioManager>(); });
        SceneManager::RegisterScene("B", [](Scene&) { GameObject::Create("Audio").AddComponent<AudioManager>(); });
        SceneManager::LoadFirstScene();
        Frames(1);
        // Kept as a raw pointer so that a later test can tell whether the instance is still this
        // very object.
        am = AudioManager::Instance.get();
        ASSERT_NE(am, nullptr);
    }
    AudioManager* am = nullptr;
};
} // namespace

TEST_F(AudioManagerTest, FirstOneSurvivesAndLaterOnesDestroyTheirObject) {
    // Scene B builds a manager of its own. The frames that follow let the newcomer's object go
    // before the managers are counted.
    SceneManager::LoadScene("B");
    Frames(2);
    EXPECT_EQ(AudioManager::Instance.get(), am);
    EXPECT_EQ(FindObjectsOfType<AudioManager>().size(), 1u);
}

TEST_F(AudioManagerTest, MusicResumesWherePausedOrStartsOver) {
    auto song = Clip("Song");
    am->PlaySingleBg(song, 0.5f, true);
    ASSERT_TRUE(am->SoundSource);
    EXPECT_EQ(am->SoundSource->gameObject().name, "Song");
    EXPECT_TRUE(am->SoundSource->isPlaying());
    EXPECT_FLOAT_EQ(am->SoundSource->volume(), 0.5f);
    Mixer::Advance(0.8);
    am->StopSingle();
    EXPECT_FALSE(am->SoundSource->isPlaying());
    // The same clip again after a stop goes on from about 0.8 s; a different clip, as below,
    // starts from zero.
    am->PlaySingleBg(song, 0.5f, true);
    EXPECT_TRUE(am->SoundSource->isPlaying());
    EXPECT_NEAR(am->SoundSource->time(), 0.8f, 0.01f) << "paused part-way: resumed";
    am->PlaySingleBg(Clip("Other"), 0.5f, true);
    EXPECT_LT(am->SoundSource->time(), 0.01f);
}

TEST_F(AudioManagerTest, SwitchesOffOnlyPrepareTheSources) {
    AudioManager::IsMusicOn = false;
    AudioManager::IsSoundOn = false;
    am->PlaySingleBg(Clip("Song"), 1.0f, false);
    am->PlaySingleSfx(Clip("Beep"), 1.0f);
    EXPECT_FALSE(am->SoundSource->isPlaying());
    EXPECT_FALSE(am->SfxSource->isPlaying());
    EXPECT_TRUE(am->SoundSource->loop());
    // With the sound switch off the effects source is left looping, while an effect that really
    // plays has its loop flag cleared.
    EXPECT_TRUE(am->SfxSource->loop());
    EXPECT_EQ(am->SfxSource->clip->name(), "Beep");
}

TEST_F(AudioManagerTest, EffectPlaysOnceAndIsNotRestartedWhilePlaying) {
    auto beep = Clip("Beep");
    am->PlaySingleSfx(beep, 1.0f);
    EXPECT_TRUE(am->SfxSource->isPlaying());
    EXPECT_FALSE(am->SfxSource->loop());
    Mixer::Advance(0.5);
    // The clip is half a second in, so a restart would bring the time back to about 0 instead of
    // leaving it at 0.5.
    am->PlaySingleSfx(beep, 1.0f);
    EXPECT_NEAR(am->SfxSource->time(), 0.5f, 0.01f);
    am->StopSFx();
    EXPECT_FALSE(am->SfxSource->isPlaying());
}

TEST_F(AudioManagerTest, TogglesFlipTheSwitchesAndThePictures) {
    Sprite on, off;
    on.name = "AmOn";
    off.name = "AmOff";
    // Both buttons share the same pair of pictures, so one button can serve for the music toggle
    // and then the sound toggle.
    am->SoundBtnEnabledImage = am->MusicBtnEnabledImage = Sprites::Define(on);
    am->SoundBtnDisabledImage = am->MusicBtnDisabledImage = Sprites::Define(off);
    GameObject& canvas = UiBuild::Canvas("Canvas");
    Button& b = *UiBuild::Button(canvas, "Toggle", "", UiRect::Centered({0, 0}, {10, 10})).GetComponent<Button>();
    am->PlaySingleBg(Clip("Song"), 1.0f, true);

    am->MusicToggling(b);
    EXPECT_FALSE(AudioManager::IsMusicOn);
    EXPECT_FALSE(am->SoundSource->isPlaying());
    EXPECT_EQ(b.gameObject().GetComponent<Image>()->overrideSprite->name, "AmOff");
    am->MusicToggling(b);
    EXPECT_TRUE(AudioManager::IsMusicOn);
    EXPECT_TRUE(am->SoundSource->isPlaying());

    am->SoundToggling(b);
    EXPECT_FALSE(AudioManager::IsSoundOn);
    EXPECT_EQ(b.gameObject().GetComponent<Image>()->overrideSprite->name, "AmOff");
    // Starts empty and is filled by PlayOnShot. Even with the sound off and no clip the source has
    // to be made, only not started.
    Ref<AudioSource> extra;
    am->PlayOnShot(nullptr, 1.0f, extra);
    ASSERT_TRUE(extra);
    EXPECT_FALSE(extra->isPlaying());
}
