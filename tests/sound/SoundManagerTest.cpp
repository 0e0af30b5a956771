/*
 * Plays constant-level clips through the sound manager and judges the outcome by the rendered mix,
 * the state of the two audio sources, the log and the preference store. Since a clip is one flat
 * level, the expected peak is plain arithmetic: clip level times volume, summed over whatever
 * sounds at once. Tests reach the manager through Manager(), which creates it on first use, so a
 * stored preference has to be in place before that first call. Tests that need several managers in
 * a row tear the old one down in a fixed order: destroy it, run a frame, reset the static state,
 * then ask again. The last test covers the clip registry, which keeps a shared instance of its
 * own.
 */
#include "state/GameTestSupport.h"

#include "platform/core/Scene.h"
#include "sound/AudioClipsSource.h"
#include "sound/SoundManager.h"

#include <cmath>

using gametest::GameTest;

namespace {
// A mono clip holding one constant sample value, so any stretch of it peaks at exactly `level`,
// with no waveform phase to allow for. The length is in samples: 0.5 s at 48000 Hz gives 24000 of
// them.
std::shared_ptr<AudioClip> Level(const std::string& name, double seconds = 2.0, float level = 0.25f) {
    const int rate = 48000;
    return std::make_shared<AudioClip>(name, rate, 1, std::vector<float>(static_cast<size_t>(seconds * rate), level));
}

// Peak of the next 10 ms of mixed output.
float Loudness() {
    // 480 frames of two channels each; at the clips' rate of 48000 Hz that is the 10 ms.
    std::vector<float> out(480 * 2);
    Mixer::Render(out.data(), 480);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    return peak;
}

// Gives each test a loaded scene and two clips whose levels differ, so a peak tells which of them
// is heard.
class SoundTest : public GameTest {
protected:
    void SetUp() override {
        // The base fixture goes first, then the scenes are registered, because the load that
        // follows needs a scene to open. "Other" is there for the test that changes scenes.
        GameTest::SetUp();
        SceneManager::RegisterScene("Empty", [](Scene&) {});
        SceneManager::RegisterScene("Other", [](Scene&) {});
        SceneManager::LoadFirstScene();
    }
    // Goes through instance() on every call, so calling it again also tests that the same manager
    // is handed out.
    Ref<SoundManager> Manager() { return SoundManager::instance(); }
    // Four seconds outlast the time the tests advance, so the playing position is never blurred by
    // the loop wrapping round.
    std::shared_ptr<AudioClip> music = Level("Music", 4.0, 0.2f);
    std::shared_ptr<AudioClip> click = Level("Click", 0.5, 0.1f);
};
} // namespace

// The manager is asked for without anything placed in the scene, so this pins what creation on
// demand produces: the object's name, the two labelled sources, full music volume and no music
// clip.
TEST_F(SoundTest, CreatedOnFirstUseWithTwoSourcesAndSurvivesSceneChanges) {
    auto sm = Manager();
    ASSERT_TRUE(sm);
    EXPECT_EQ(sm->gameObject().name, "(singleton) SoundManager");
    ASSERT_NE(sm->effectsSource(), nullptr);
    ASSERT_NE(sm->musicSource(), nullptr);
    EXPECT_EQ(sm->effectsSource()->label, "(AudioSource)FG");
    EXPECT_EQ(sm->musicSource()->label, "(AudioSource)BG");
    EXPECT_TRUE(sm->effectsSource()->enabled());
    EXPECT_TRUE(sm->musicSource()->enabled());
    EXPECT_FLOAT_EQ(sm->musicSource()->volume(), 1.0f);
    EXPECT_EQ(sm->musicSource()->clip, nullptr);

    SceneManager::LoadScene("Other");
    Frames(1);
    // The old reference turns false once its object is destroyed, so this shows the object itself
    // lived on. The two checks after it rule out a replacement or a second copy.
    EXPECT_TRUE(sm);
    EXPECT_EQ(Manager().get(), sm.get());
    EXPECT_EQ(FindObjectsOfType<SoundManager>().size(), 1u);
}

// Each stored form is read by two managers in turn, as in two launches. "yes", for example, turns
// sound on with one warning and is rewritten as "True", so the second launch reads "True" and is
// silent.
TEST_F(SoundTest, StoredMasterSwitch) {
    struct Case {
        const char* stored; // nullptr: no key
        bool expected;
        bool warns;
    };
    // Letter case and surrounding spaces are tolerated. Everything else counts as on with a
    // warning, even "0" and the empty string, while a missing key is simply the default and warns
    // of nothing.
    const Case cases[] = {{nullptr, true, false},    {"True", true, false}, {"False", false, false},
                          {" false ", false, false}, {"TRUE", true, false}, {"yes", true, true},
                          {"", true, true},          {"0", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no key");
        SoundManager::ResetForTests();
        for (auto* old : FindObjectsOfType<SoundManager>()) Destroy(old->gameObject());
        Frames(1);
        // Once a manager has been destroyed, instance() hands out null. This reset after the
        // destroying frame clears that state; without it the next Manager() would come back empty.
        SoundManager::ResetForTests();
        if (c.stored) {
            PlayerPrefs::SetString("sounds_settings_key", c.stored);
        } else {
            PlayerPrefs::DeleteKey("sounds_settings_key");
        }
        // Cleared after the teardown and before the new manager is made, so the count below holds
        // only what creating and reading it logs.
        log->Clear();
        auto sm = Manager();
        ASSERT_TRUE(sm) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(sm->EnableSounds(), c.expected) << (c.stored ? c.stored : "(none)");
        // The stored switch is not applied to the sources.
        EXPECT_TRUE(sm->effectsSource()->enabled());
        EXPECT_TRUE(sm->musicSource()->enabled());
        int warnings = 0;
        for (auto& l : log->lines())
            if (l.level == LogLevel::Warning) ++warnings;
        EXPECT_EQ(warnings, c.warns ? 1 : 0) << (c.stored ? c.stored : "(none)");
        // A form the game never writes is stored in its own form once, so the next launch does not warn again;
        // the forms it reads are left as they are.
        if (c.stored) {
            EXPECT_EQ(PlayerPrefs::GetString("sounds_settings_key"), c.warns ? "True" : c.stored);
        }
        // The second launch: the same teardown, but the store is left as the first manager left
        // it.
        SoundManager::ResetForTests();
        for (auto* old : FindObjectsOfType<SoundManager>()) Destroy(old->gameObject());
        Frames(1);
        SoundManager::ResetForTests();
        log->Clear();
        ASSERT_TRUE(Manager());
        EXPECT_EQ(Manager()->EnableSounds(), c.expected);
        EXPECT_FALSE(log->Contains("is neither True nor False")) << "the next launch warns again";
    }
}

// The switch is stored before the first Manager() call because the new manager reads it then.
// Silence is compared with exactly zero, since nothing at all may have been started.
TEST_F(SoundTest, MasterSwitchOffStartsNothing) {
    PlayerPrefs::SetString("sounds_settings_key", "False");
    auto sm = Manager();
    sm->PlayBackgroundMusic(music);
    sm->PlayEffect(click);
    EXPECT_FALSE(sm->musicSource()->isPlaying());
    EXPECT_EQ(Mixer::OneShotCount(sm->effectsSource()->mixerSource()), 0);
    EXPECT_EQ(Loudness(), 0.0f);
}

// Music plays as the source's own looping clip, while an effect is a one-shot on the mixer source.
// That is why the effect is counted through the mixer and not looked for in the source's clip.
TEST_F(SoundTest, MasterSwitchOnPlaysMusicLoopingAndEffectsOnce) {
    auto sm = Manager();
    sm->PlayBackgroundMusic(music);
    EXPECT_TRUE(sm->musicSource()->isPlaying());
    EXPECT_TRUE(sm->musicSource()->loop());
    EXPECT_EQ(sm->musicSource()->clip, music);
    sm->PlayEffect(click);
    EXPECT_EQ(Mixer::OneShotCount(sm->effectsSource()->mixerSource()), 1);
    // The one-shot leaves the effects source's own clip alone.
    EXPECT_EQ(sm->effectsSource()->clip, nullptr);
    EXPECT_GT(Loudness(), 0.0f);
}

TEST_F(SoundTest, MusicSwitchSilencesMusicAtOnceAndBringsItBackFromTheStart) {
    auto sm = Manager();
    sm->PlayBackgroundMusic(music);
    // Moves the music well past its start; otherwise the check for a position under 0.05 s after
    // switching back on could not tell a restart from a resume.
    Mixer::Advance(1.0);
    EXPECT_GT(sm->musicSource()->time(), 0.9f);
    sm->MusicEnabled(false);
    EXPECT_FALSE(sm->MusicEnabled());
    EXPECT_FALSE(sm->musicSource()->isPlaying());
    EXPECT_EQ(Loudness(), 0.0f);
    // Effects still play with the music off.
    sm->PlayEffect(click);
    EXPECT_GT(Loudness(), 0.0f);
    // Longer than the half-second click, so the click has run out and the loudness measured at the
    // end can only come from the music.
    Mixer::Advance(1.0);

    sm->MusicEnabled(true);
    EXPECT_TRUE(sm->musicSource()->isPlaying());
    EXPECT_LT(sm->musicSource()->time(), 0.05f);
    EXPECT_TRUE(sm->musicSource()->loop());
    EXPECT_GT(Loudness(), 0.0f);
}

// An effect asked for while the switch is off is dropped, not saved up: after switching on and
// playing one more, the count is 1 and not 2.
TEST_F(SoundTest, EffectsSwitchSilencesEffectsAndLeavesMusicPlaying) {
    auto sm = Manager();
    sm->PlayBackgroundMusic(music);
    sm->EffectsEnabled(false);
    sm->PlayEffect(click);
    EXPECT_EQ(Mixer::OneShotCount(sm->effectsSource()->mixerSource()), 0);
    EXPECT_TRUE(sm->musicSource()->isPlaying());
    sm->EffectsEnabled(true);
    sm->PlayEffect(click);
    EXPECT_EQ(Mixer::OneShotCount(sm->effectsSource()->mixerSource()), 1);
}

TEST_F(SoundTest, ThePlayersVolumesScaleTheMix) {
    auto sm = Manager();
    sm->PlayBackgroundMusic(music);
    const float full = Loudness();
    // At full volume the mix must carry the clip's own level of 0.2, which makes `full` a sound
    // base for the scaled values below.
    ASSERT_NEAR(full, 0.2f, 0.02f);
    struct Case {
        int set, level;
    };
    // Levels are percentages held to 0 to 100: 50 gives a peak of 0.2 * 50 / 100 = 0.1, -10 is
    // kept as 0 and 250 as 100.
    for (Case c : {Case{50, 50}, Case{25, 25}, Case{0, 0}, Case{-10, 0}, Case{250, 100}}) {
        SCOPED_TRACE(c.set);
        sm->MusicLevel(c.set);
        EXPECT_EQ(sm->MusicLevel(), c.level);
        EXPECT_NEAR(Loudness(), full * c.level / 100.0f, 0.005f);
    }
    // The effects level scales effects only, and on top of the volume the code sets.
    sm->MusicLevel(0);
    // With the music at 0 only the click is heard. The code's volume and the player's level
    // multiply: 0.1 * 0.5 * 0.5 = 0.025, where either one alone would give 0.05, outside the
    // tolerance.
    sm->EffectsVolume(0.5f);
    sm->EffectsLevel(50);
    sm->PlayEffect(click);
    EXPECT_NEAR(Loudness(), 0.1f * 0.5f * 0.5f, 0.005f);
}

// Both sounds are requested after the switches go off, so a volume change or a new request must
// not get round a switch.
TEST_F(SoundTest, ASwitchTurnedOffIsSilentAtAnyVolume) {
    auto sm = Manager();
    for (int level : {100, 40, 0}) {
        SCOPED_TRACE(level);
        sm->MusicLevel(level);
        sm->EffectsLevel(level);
        sm->MusicEnabled(false);
        sm->EffectsEnabled(false);
        sm->PlayBackgroundMusic(music);
        sm->PlayEffect(click);
        EXPECT_EQ(Loudness(), 0.0f);
        // Back on, so that the next round tests turning the switches off again.
        sm->MusicEnabled(true);
        sm->EffectsEnabled(true);
    }
}

// Only the music level is damaged in the cases. The effects level stays stored as 70 throughout
// and must come back as 70 each time, which shows that one bad key does not disturb the other.
TEST_F(SoundTest, VolumesAreStoredAndReadBackByTheNextManager) {
    Manager()->MusicLevel(30);
    Manager()->EffectsLevel(70);
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::MusicLevelKey), 30);
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::EffectsLevelKey), 70);
    struct Case {
        const char* stored; // nullptr: no key
        int level;
        const char* shown; // the value as the warning names it; nullptr: no warning
    };
    // 100 * 1024 = 102400 bytes, of which the warning quotes the first 40 and then the size. Both
    // strings are named variables because the table keeps only pointers into them.
    const std::string big(100 * 1024, 'x');
    const std::string bigShown = std::string(40, 'x') + "... (102400 bytes)";
    // A number outside the range goes to the nearer end, so "400" gives 100 and "-5" gives 0. Text
    // that is no number gives the default of 100. "2147483648" is one more than a 32-bit int can
    // hold.
    const Case cases[] = {{"30", 30, nullptr},
                          {nullptr, 100, nullptr},
                          {"0", 0, nullptr},
                          {"loud", 100, "loud"},
                          {"400", 100, "400"},
                          {"-5", 0, "-5"},
                          {"NaN", 100, "NaN"},
                          {"inf", 100, "inf"},
                          {"1e308", 100, "1e308"},
                          {"", 100, ""},
                          {"2147483648", 100, "2147483648"},
                          {big.c_str(), 100, bigShown.c_str()}};
    for (const Case& c : cases) {
        // Cut to 20 characters so that the huge value does not flood a failure message.
        SCOPED_TRACE(c.stored ? std::string(c.stored).substr(0, 20) : "(none)");
        log->Clear();
        SoundManager::ResetForTests();
        for (auto* old : FindObjectsOfType<SoundManager>()) Destroy(old->gameObject());
        Frames(1);
        SoundManager::ResetForTests();
        if (c.stored) {
            PlayerPrefs::SetString(SoundManager::MusicLevelKey, c.stored);
        } else {
            PlayerPrefs::DeleteKey(SoundManager::MusicLevelKey);
        }
        auto sm = Manager();
        EXPECT_EQ(sm->MusicLevel(), c.level);
        EXPECT_EQ(sm->EffectsLevel(), 70);
        // The source takes the level as a fraction: a stored 30 becomes 0.3.
        EXPECT_FLOAT_EQ(sm->musicSource()->volume(), c.level / 100.0f);
        EXPECT_FLOAT_EQ(sm->effectsSource()->volume(), 0.7f);
        std::vector<std::string> warnings;
        for (auto& l : log->lines())
            if (l.level == LogLevel::Warning) warnings.push_back(l.text);
        if (c.shown) {
            // The whole list is compared, so a second warning fails the test as much as a wrong
            // text.
            EXPECT_EQ(warnings, std::vector<std::string>{std::string("The stored MusicVolume needs a whole number "
                                                                     "from 0 to 100; '") +
                                                         c.shown + "' ignored, using " + std::to_string(c.level)});
        } else {
            EXPECT_TRUE(warnings.empty());
        }
    }
}

TEST_F(SoundTest, EffectsInQuickSuccessionOverlap) {
    auto sm = Manager();
    sm->PlayEffect(click);
    // Much shorter than the half-second click, so the first one is still sounding when the second
    // starts: 0.1 + 0.1 = 0.2.
    Mixer::Advance(0.05);
    sm->PlayEffect(click);
    EXPECT_EQ(Mixer::OneShotCount(sm->effectsSource()->mixerSource()), 2);
    EXPECT_NEAR(Loudness(), 0.2f, 1e-3f); // both levels summed
}

TEST_F(SoundTest, StopBackgroundMusicReplacesTheClipAndLeavesItStopped) {
    auto sm = Manager();
    auto a = Level("A");
    auto b = Level("B");
    sm->PlayBackgroundMusic(b);
    Mixer::Advance(0.5);
    // Stopping with a clip puts that clip in place without starting it. Playing `b` afterwards
    // begins at its start, although half a second of it had already been heard.
    sm->StopBackgroundMusic(a);
    EXPECT_FALSE(sm->musicSource()->isPlaying());
    EXPECT_EQ(sm->musicSource()->clip, a);
    sm->PlayBackgroundMusic(b);
    EXPECT_TRUE(sm->musicSource()->isPlaying());
    EXPECT_EQ(sm->musicSource()->clip, b);
    EXPECT_LT(sm->musicSource()->time(), 0.01f);
}

// A null clip makes the call do nothing. Even StopBackgroundMusic leaves the running music alone,
// unlike StopEffect, which the next test calls with null to stop a vocal.
TEST_F(SoundTest, AbsentClipsAreIgnored) {
    auto sm = Manager();
    sm->PlayBackgroundMusic(music);
    sm->PlayBackgroundMusic(nullptr);
    sm->StopBackgroundMusic(nullptr);
    sm->PlayEffect(nullptr);
    sm->PlayVocal(nullptr);
    EXPECT_TRUE(sm->musicSource()->isPlaying());
    EXPECT_EQ(sm->musicSource()->clip, music);
    EXPECT_EQ(Mixer::OneShotCount(sm->effectsSource()->mixerSource()), 0);
}

TEST_F(SoundTest, VocalsVolumesAndTheDefaultClip) {
    auto sm = Manager();
    // Unlike an effect, a vocal becomes the effects source's own clip, so it can be seen and
    // stopped there.
    sm->PlayVocal(click);
    EXPECT_EQ(sm->effectsSource()->clip, click);
    EXPECT_TRUE(sm->IsEffectsPlaying());
    sm->StopEffect(nullptr);
    EXPECT_FALSE(sm->IsEffectsPlaying());

    // The manager's own effects volume has a floor of 0 but no ceiling: 2.0 is remembered as 2.0
    // while the source gets 1.0.
    const std::pair<float, float> volumes[] = {{-1.0f, 0.0f}, {0.5f, 0.5f}, {2.0f, 1.0f}};
    for (auto [set, applied] : volumes) {
        sm->EffectsVolume(set);
        sm->MusicVolume(set);
        EXPECT_FLOAT_EQ(sm->effectsVolume(), std::max(set, 0.0f));
        EXPECT_FLOAT_EQ(sm->effectsSource()->volume(), applied);
        EXPECT_FLOAT_EQ(sm->musicSource()->volume(), applied);
    }

    // Without a default clip Play() only logs the message; once one is set, the same call starts
    // it as music.
    sm->Play();
    EXPECT_EQ(LogCount("Default Audio Clip is required for SoundManager "), 1);
    sm->DefaultBGClip(music);
    sm->Play();
    EXPECT_EQ(sm->musicSource()->clip, music);
    EXPECT_TRUE(sm->musicSource()->isPlaying());

    // Pause turns the master switch off as well as disabling the music source, and Resume undoes
    // it.
    sm->Pause();
    EXPECT_FALSE(sm->EnableSounds());
    EXPECT_FALSE(sm->musicSource()->enabled());
    sm->Resume();
    EXPECT_TRUE(sm->EnableSounds());
    EXPECT_TRUE(sm->effectsSource()->enabled());
}

TEST_F(SoundTest, FindsAManagerAlreadyInTheScenes) {
    // Placed before the first Manager() call, so the lookup finds this one instead of creating
    // another.
    auto& placed = GameObject::Create("Placed Sound").AddComponent<SoundManager>();
    auto sm = Manager();
    EXPECT_EQ(sm.get(), &placed);
    EXPECT_EQ(LogCount("[Singleton] Using instance already created: Placed Sound"), 1);
    // Found once, then kept.
    Manager();
    // Still 1: a second search would have logged the message again.
    EXPECT_EQ(LogCount("[Singleton] Using instance already created: Placed Sound"), 1);
}

TEST_F(SoundTest, TwoManagersInTheScenesLogAnErrorAndGiveTheFirst) {
    auto& first = GameObject::Create("First").AddComponent<SoundManager>();
    GameObject::Create("Second").AddComponent<SoundManager>();
    auto sm = Manager();
    EXPECT_EQ(sm.get(), &first);
    EXPECT_EQ(LogCount("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                       "Reopening the scene might fix it."),
              1);
}

TEST_F(SoundTest, AfterTheManagerIsDestroyedNoneIsHandedOut) {
    auto sm = Manager();
    Destroy(sm->gameObject());
    Frames(1);
    EXPECT_FALSE(sm);
    // Asking again is what logs the error, and it must not bring a new manager into being, as the
    // empty search at the end confirms.
    EXPECT_FALSE(Manager());
    EXPECT_EQ(LogCount("[Singleton] Instance 'SoundManager' already destroyed on application quit. Won't create "
                       "again - returning null."),
              1);
    EXPECT_TRUE(FindObjectsOfType<SoundManager>().empty());
}

TEST_F(SoundTest, ClipRegistryHoldsTheSeventeenClipsAndTheFirstRegistryWins) {
    auto& first = GameObject::Create("Clips").AddComponent<AudioClipsSource>();
    first.AssignClipsFromAssets();
    ASSERT_EQ(AudioClipsSource::ClipNames().size(), 17u);
    for (const auto& name : AudioClipsSource::ClipNames()) {
        SCOPED_TRACE(name);
        AudioClipPtr* field = first.ClipField(name);
        // Checked before `*field` is read: a null pointer means the name has no field, a null clip
        // behind it means the asset was not loaded.
        ASSERT_NE(field, nullptr) << name;
        ASSERT_NE(*field, nullptr) << name;
        EXPECT_EQ((*field)->name(), name);
        EXPECT_GT((*field)->length(), 0.0f) << name;
    }
    EXPECT_GT(first.MainMenuClip->length(), 5.0f) << "menu music loops, so it should not be a blip";
    EXPECT_EQ(AudioClipsSource::Instance.get(), &first);

    // A later registry does not displace the first, though its object is also kept across scene
    // changes.
    auto& second = GameObject::Create("Clips (2)").AddComponent<AudioClipsSource>();
    EXPECT_EQ(AudioClipsSource::Instance.get(), &first);
    EXPECT_TRUE(second.gameObject().survivesSceneChanges());

    // A new scene's registry takes over once the old one is gone.
    SceneManager::RegisterScene("WithClips",
                                [](Scene&) { GameObject::Create("Clips").AddComponent<AudioClipsSource>(); });
    SceneManager::LoadScene("WithClips");
    Frames(1);
    ASSERT_TRUE(AudioClipsSource::Instance);
    // The scene's name tells the new registry from the two made earlier in this test.
    EXPECT_EQ(AudioClipsSource::Instance->gameObject().scene()->name, "WithClips");
}
