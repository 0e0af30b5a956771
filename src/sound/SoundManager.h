// The process-wide music and effects player: a looping music source, an effects source, a stored master
// switch and the per-run music and effects switches.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "sound/SingletonSounds.h"

#include <memory>
#include <string>

class SoundManager : public SingletonSounds<SoundManager> {
    HM_COMPONENT(SoundManager)

public:
    using Clip = std::shared_ptr<AudioClip>;

    static constexpr const char* PlayerPrefs_KEY = "sounds_settings_key";
    // The player's music and effects volumes, 0 to 100 (default 100), stored; they scale what the switches let
    // through, so a switch that is off stays silent at any volume.
    static constexpr const char* MusicLevelKey = "MusicVolume";
    static constexpr const char* EffectsLevelKey = "EffectsVolume";
    static constexpr int kFullLevel = 100;

    void Awake() override;

    // One-shot over the effects source; overlapping effects mix. Nothing while the master switch is off.
    void PlayEffect(const Clip& _clip);
    // Makes the clip the effects source's clip and plays it, looping as `status` says (no checks).
    void PlayEffect(const Clip& _clip, bool status);
    void PlayVocal(const Clip& _clip);
    void StopEffect(const Clip& _clip);
    // Loops the clip on the music source from its start.
    void PlayBackgroundMusic(const Clip& _clip);
    // Makes the clip the music clip and leaves the music source stopped.
    void StopBackgroundMusic(const Clip& _clip);
    void Play();
    void Stop();
    void Pause();
    void Resume();
    bool IsEffectsPlaying() const;

    bool EnableSounds() const { return _soundEnabled; }
    void EnableSounds(bool value);
    bool MusicEnabled() const { return _musicEnabled; }
    void MusicEnabled(bool value);
    bool EffectsEnabled() const { return _effectEnabled; }
    void EffectsEnabled(bool value);
    void EffectsVolume(float value);
    void MusicVolume(float value);
    int MusicLevel() const { return _musicLevel; }
    // Clamped to 0..100 and stored.
    void MusicLevel(int value);
    int EffectsLevel() const { return _effectsLevel; }
    void EffectsLevel(int value);
    const Clip& DefaultBGClip() const { return _defaultBGClip; }
    void DefaultBGClip(Clip clip) { _defaultBGClip = std::move(clip); }

    // The two sources, for tests and the trace.
    AudioSource* musicSource() const { return _BGAudioSource.get(); }
    AudioSource* effectsSource() const { return _FGAudioSource.get(); }
    float effectsVolume() const { return _effectsVolume; }
    float musicVolume() const { return _musicVolume; }

    static void DeclareOperations(Operations<SoundManager>& ops);

private:
    void PersistSetting();
    void ApplyVolumes();

    Clip _defaultBGClip;
    bool _soundEnabled = true;
    bool _effectEnabled = true;
    bool _musicEnabled = true;
    Ref<AudioSource> _BGAudioSource;
    Ref<AudioSource> _FGAudioSource;
    float _effectsVolume = 0.0f;
    float _musicVolume = 0.0f;
    // What the code last set on each source (1 until it sets one), before the player's level scales it.
    float _effectsSourceVolume = 1.0f;
    float _musicSourceVolume = 1.0f;
    int _musicLevel = kFullLevel;
    int _effectsLevel = kFullLevel;
};
