/*
 * Plays music and effects through sources created on child objects when first needed. The
 * PlaySingle methods make sure the source exists, load the clip and settings into it, and start it
 * if the matching switch is on. The switches are static, so they outlive any one manager, while
 * the sources belong to the instance.
 */
#include "sound/AudioManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/Image.h"

void AudioManager::Awake() {
    // This claims AudioManager's own Instance, which hides the base class's; the base Awake does
    // not run.
    KeepSingleInstance(Instance, *this);
}

void AudioManager::CheckNullAudioSource(Ref<AudioSource>& source, const std::string& name, bool spatial) {
    // A filled reference is left as it is, and then the spatial request is not recorded either.
    if (source) return;
    GameObject& child = GameObject::Create(name, &gameObject());
    auto& s = child.AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.label = name;
    spatial_ = spatial;
    source = Ref<AudioSource>(s);
}

void AudioManager::setAudioPref(AudioSource& source, const AudioClipPtr& clip, bool playOnStart, bool loop,
                                float volume) {
    // The object takes the clip's name, so find a source through its reference and not by the name
    // it was created with.
    source.gameObject().name = clip ? clip->name() : std::string("AudioSource");
    source.playOnAwake = playOnStart;
    source.SetLoop(loop);
    source.SetVolume(volume);
    source.clip = clip;
}

void AudioManager::PlaySingleBg(const AudioClipPtr& clip, float volume, bool loop) {
    CheckNullAudioSource(SoundSource, "SoundSource");
    // The clip is loaded even with music off, so MusicToggling has something to start later.
    if (!IsMusicOn) {
        setAudioPref(*SoundSource, clip, false, true, volume);
        return;
    }
    // Read this before setAudioPref assigns the clip, or the comparison would be true for any
    // clip. The same track paused at 12 seconds resumes there; a different one goes through Play.
    const bool pausedPartWay = SoundSource->clip == clip && !SoundSource->isPlaying() && SoundSource->time() > 0.0f;
    setAudioPref(*SoundSource, clip, false, loop, volume);
    if (pausedPartWay) {
        SoundSource->UnPause();
    } else {
        SoundSource->Play();
    }
}

void AudioManager::PlaySingleSfx(const AudioClipPtr& clip, float volume) {
    CheckNullAudioSource(SfxSource, "SfxSource");
    if (!IsSoundOn) {
        setAudioPref(*SfxSource, clip, false, true, volume);
        return;
    }
    setAudioPref(*SfxSource, clip, false, false, volume);
    if (!SfxSource->isPlaying()) SfxSource->Play();
}

void AudioManager::PlayOnShot(const AudioClipPtr& /*clip*/, float /*volume*/, Ref<AudioSource>& source) {
    CheckNullAudioSource(source, "ExtraSource");
    if (IsSoundOn && !source->isPlaying()) source->Play();
}

void AudioManager::StopSingle() {
    // Pausing keeps the position that PlaySingleBg checks when it decides to resume.
    if (SoundSource && SoundSource->isPlaying()) SoundSource->Pause();
}

void AudioManager::StopSFx() {
    if (SfxSource) SfxSource->Stop();
}

void AudioManager::StopExtraSFx(AudioSource& source) {
    source.Stop();
}

void AudioManager::ResumeBgSound() {
    if (IsSoundOn && SoundSource && !SoundSource->isPlaying()) SoundSource->Play();
}

void AudioManager::SoundToggling(Button& button) {
    IsSoundOn = !IsSoundOn;
    if (auto* image = button.gameObject().GetComponent<Image>())
        image->overrideSprite = IsSoundOn ? SoundBtnEnabledImage : SoundBtnDisabledImage;
}

void AudioManager::MusicToggling(Button& button) {
    IsMusicOn = !IsMusicOn;
    if (SoundSource) {
        if (!IsMusicOn) {
            SoundSource->Pause();
        } else if (!SoundSource->isPlaying()) {
            SoundSource->Play();
        }
    }
    if (auto* image = button.gameObject().GetComponent<Image>())
        image->overrideSprite = IsMusicOn ? MusicBtnEnabledImage : MusicBtnDisabledImage;
}
