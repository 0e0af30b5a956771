// A second, simpler sound controller kept in the code base: music and effects sources on child objects and
// button toggles for sound and music. Nothing else calls it; it acts only where a scene binds it.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "sound/AudioClipsSource.h"

class AudioManager : public AudioClipsSource {
    HM_COMPONENT(AudioManager)

public:
    static inline Ref<AudioManager> Instance;
    static inline bool IsSoundOn = true;
    static inline bool IsMusicOn = true;

    const Sprite* SoundBtnEnabledImage = nullptr;
    const Sprite* SoundBtnDisabledImage = nullptr;
    const Sprite* MusicBtnEnabledImage = nullptr;
    const Sprite* MusicBtnDisabledImage = nullptr;
    Ref<AudioSource> SfxSource;
    Ref<AudioSource> SoundSource;

    void Awake() override;

    // Makes a source on a new child object when `source` is empty; a true `spatial` gives it full 3D blend.
    void CheckNullAudioSource(Ref<AudioSource>& source, const std::string& name, bool spatial = false);
    void setAudioPref(AudioSource& source, const AudioClipPtr& clip, bool playOnStart, bool loop, float volume);
    void PlaySingleBg(const AudioClipPtr& clip, float volume, bool loop);
    void PlaySingleSfx(const AudioClipPtr& clip, float volume);
    void PlayOnShot(const AudioClipPtr& clip, float volume, Ref<AudioSource>& source);
    void StopSingle();
    void StopSFx();
    void StopExtraSFx(AudioSource& source);
    void ResumeBgSound();
    void SoundToggling(Button& button);
    void MusicToggling(Button& button);

    // Both switches on again, as when the type is first used.
    static void ResetSwitches() {
        IsSoundOn = true;
        IsMusicOn = true;
    }

    // Whether the last source made by CheckNullAudioSource asked for full spatial blend (no 3D audio here).
    bool spatialRequested() const { return spatial_; }

private:
    bool spatial_ = false;
};
